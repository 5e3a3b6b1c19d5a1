/*
 * Checks the JSON and XML helpers with good, broken and mistyped input. Both parsers report
 * failure through an empty result and can also fill in a reason, while the typed lookups give a
 * fallback when a field is missing or has another type.
 */
#include <gtest/gtest.h>

#include "engine/Json.h"
#include "engine/Xml.h"

using namespace engine;

TEST(JsonHelpers, KeepsFieldOrderAndNeverThrows) {
    // With zeta ahead of alpha, a writer that sorted its keys would fail the comparison.
    auto v = Json::Parse(R"({"zeta":1,"alpha":"a","mid":[1,2]})");
    ASSERT_TRUE(v);
    EXPECT_EQ(Json::Write(*v), R"({"zeta":1,"alpha":"a","mid":[1,2]})");
    std::string err;
    EXPECT_FALSE(Json::Parse("{\"a\":", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(Json::Parse(""));
}

TEST(JsonHelpers, TypedLookupsFallBack) {
    auto v = *Json::Parse(R"({"s":"x","i":7,"f":2.5,"b":true,"big":1e12,"neg":-3.9})");
    EXPECT_EQ(Json::GetString(v, "s"), "x");
    // A number is not converted to text; the fallback is returned.
    EXPECT_EQ(Json::GetString(v, "i", "d"), "d");
    EXPECT_EQ(Json::GetInt(v, "i"), 7);
    EXPECT_EQ(Json::GetInt(v, "s", -1), -1);
    // 1e12 does not fit in 32 bits, so the result stops at the largest int.
    EXPECT_EQ(Json::GetInt(v, "big"), INT32_MAX);
    EXPECT_EQ(Json::GetInt(v, "neg"), -3) << "truncates towards zero";
    EXPECT_FLOAT_EQ(Json::GetFloat(v, "f"), 2.5f);
    EXPECT_TRUE(Json::GetBool(v, "b"));
    EXPECT_FALSE(Json::GetBool(v, "missing"));
    // An array has no named fields, which gives the fallback and not an error.
    EXPECT_EQ(Json::GetInt(Json::Value::array(), "i", 4), 4);
}

TEST(JsonHelpers, WritesInvalidUtf8WithoutThrowing) {
    // The byte FF cannot occur in valid UTF-8.
    Json::Value v = {{"name", std::string("bad\xFF")}};
    EXPECT_NO_THROW((void)Json::Write(v));
}

TEST(XmlHelpers, RecordsAndCellsInDocumentOrder) {
    auto root = Xml::Parse(R"(<?xml version="1.0"?>
<Rows kind="t">
  <Row><A>1</A><B>two</B></Row>
  <Row><A>3</A><B><![CDATA[<four>]]></B></Row>
</Rows>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "Rows");
    EXPECT_EQ(root->Attribute("kind"), "t");
    EXPECT_EQ(root->Attribute("none", "def"), "def");
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0].children[1].innerText, "two");
    // The CDATA wrapper is gone and its angle brackets remain as plain text.
    EXPECT_EQ(root->children[1].children[1].innerText, "<four>");
    EXPECT_EQ(root->children[1].Child("A")->innerText, "3");
    EXPECT_EQ(root->children[1].Child("C"), nullptr);
}

TEST(XmlHelpers, MalformedGivesAReason) {
    std::string err;
    // The inner element is still open when the outer one closes.
    EXPECT_FALSE(Xml::Parse("<a><b></a>", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(Xml::Parse("", &err));
}
