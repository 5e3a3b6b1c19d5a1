// Enumerations by name, the literal comma split and the cell conversions of table records.
#include <gtest/gtest.h>

#include "framework/core/EnumReflection.h"
#include "framework/core/Utility.h"
#include "framework/data/ReadCSVData.h"
#include "framework/data/RecordReader.h"

namespace {

// Warrior has the value 0, which is why it is the answer for text that matches no name.
TAVRIN_ENUM(TestJob, Warrior, Archer, Wizard)
TAVRIN_ENUM(TestGapped, Low = -2, Mid = 5, High, Hex = 0x20)

struct Holder {
    TAVRIN_NESTED_ENUM(Inner, First = 1, Second)
};

}  // namespace

using ZuvFramework::Utility;

TEST(EnumReflection, NamesAndValuesInAscendingOrder) {
    // The ascending order is Low -2, Mid 5, High 6, Hex 32. High has no value of its own and so
    // counts on from Mid, and Hex shows that a hexadecimal initialiser is read as a number.
    auto entries = ZuvFramework::EnumNames<TestGapped>::Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "Low");
    EXPECT_EQ(static_cast<int>(entries[0].value), -2);
    EXPECT_EQ(static_cast<int>(TestGapped::High), 6);
    EXPECT_EQ(ZuvFramework::EnumName(TestGapped::High), "High");
    EXPECT_EQ(ZuvFramework::EnumName(TestGapped::Hex), "Hex");
    EXPECT_EQ(static_cast<int>(entries[3].value), 32);
    // A number that no enumerator declares gives an empty name instead of an error.
    EXPECT_EQ(ZuvFramework::EnumName(static_cast<TestGapped>(99)), "");
    EXPECT_EQ(ZuvFramework::EnumName(Holder::Inner::Second), "Second");
    EXPECT_EQ(ZuvFramework::EnumNames<TestJob>::TypeName(), "TestJob");
}

// The lookup compares the whole text, case and blanks included, and reports no failure: a misspelt
// name cannot be told apart from the enumerator whose value is 0.
TEST(EnumReflection, GetEnumTypeValueIsExactOrZero) {
    struct Case {
        const char* text;
        TestJob expected;
    } cases[] = {
        {"Archer", TestJob::Archer}, {"Wizard", TestJob::Wizard}, {"Warrior", TestJob::Warrior},
        {"Archer ", TestJob::Warrior},  // padded: first value
        {" Archer", TestJob::Warrior},  {"archer", TestJob::Warrior},
        {"Archer\r", TestJob::Warrior}, {"", TestJob::Warrior},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::GetEnumTypeValue<TestJob>(c.text), c.expected) << c.text;
    // No name matches and 0 is not a declared value: still the number 0.
    EXPECT_EQ(static_cast<int>(Utility::GetEnumTypeValue<TestGapped>("nope")), 0);
    EXPECT_EQ(Utility::GetEnumTypeValue<Holder::Inner>("Second"), Holder::Inner::Second);
}

namespace {
// Turns the row objects into plain nested vectors, so that a whole table can be compared with ==
// and printed by the test library.
std::vector<std::vector<std::string>> Cells(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    for (auto& row : ZuvFramework::ReadCSVData::SplitRows(text)) out.push_back(row.MyData());
    return out;
}
using Rows = std::vector<std::vector<std::string>>;
}  // namespace

// The first line is taken as the header and never returned. An empty line gives no row, but a line
// holding only a carriage return is not empty: in "CR kept" it becomes a row with the single cell
// "\r". That carriage return also stays on "Warrior\r", which an exact enum lookup would not
// match.
TEST(CsvSplit, LiteralRules) {
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    } cases[] = {
        {"header only", "id,name", {}},
        {"header only with LF", "id,name\n", {}},
        {"final LF or not", "h\n1,a\n2,b", {{"1", "a"}, {"2", "b"}}},
        {"final LF", "h\n1,a\n2,b\n", {{"1", "a"}, {"2", "b"}}},
        {"blank lines skipped", "h\n\n1,a\n\n\n2\n", {{"1", "a"}, {"2"}}},
        {"empty middle cell", "h\na,,b\n", {{"a", "", "b"}}},
        {"empty last cell", "h\na,b,\n", {{"a", "b", ""}}},
        {"quotes are plain", "h\n\"x,y\",z\n", {{"\"x", "y\"", "z"}}},
        {"no trimming", "h\n a , b\n", {{" a ", " b"}}},
        {"CR kept", "h\r\n1,Warrior\r\n\r\n", {{"1", "Warrior\r"}, {"\r"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Cells(c.text), c.rows) << c.name;
}

// Blanks, tabs and carriage returns around the number are ignored, and one sign is allowed. The
// rest must be decimal digits to the end, so "1.0" and "1 2" give nothing. A value outside 32 bits
// is refused, not clamped: 2147483647 is read, 2147483648 is not.
TEST(RecordConversion, Integers) {
    using ZuvFramework::CellConvert::ToInt;
    struct Case {
        const char* cell;
        std::optional<int32_t> v;
    } cases[] = {
        {"42", 42},         {"-7", -7},          {"+3", 3},          {" 12 ", 12},
        {"5\r", 5},         {"\t9", 9},          {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},           {"99999999999999999999", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"1.0", std::nullopt}, {"1e3", std::nullopt},
        {"1 2", std::nullopt}, {"+", std::nullopt}, {"--1", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ToInt(c.cell), c.v) << '"' << c.cell << '"';
}

// The two ends of the range differ: 1e-60 is too small for a float and becomes 0, while 1e400 is
// too large and gives nothing. Words such as "inf" and "nan" and hexadecimal forms are refused,
// although the standard library's strtof accepts them.
TEST(RecordConversion, Floats) {
    using ZuvFramework::CellConvert::ToFloat;
    struct Case {
        const char* cell;
        std::optional<float> v;
    } cases[] = {
        {"1.5", 1.5f},  {"-0.25", -0.25f}, {"+2", 2.f},          {" 3.0\r", 3.f}, {".5", 0.5f},
        {"5.", 5.f},    {"1e3", 1000.f},   {"2.5E-1", 0.25f},    {"1e-60", 0.f},
        {"", std::nullopt},  {"1,5", std::nullopt}, {"abc", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e", std::nullopt}, {"1e400", std::nullopt}, {"0x1p3", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ToFloat(c.cell), c.v) << '"' << c.cell << '"';
}

namespace {
// A record in the form the table classes use: the base keeps the cells, and the constructor reads
// them from left to right into typed fields. The order of the reads is the column order, so
// swapping two lines reads the wrong columns.
struct SampleRecord : ZuvFramework::DataTableBase {
    int32_t data_count = 0;
    int32_t id = 0;
    float rate = 0;
    TestJob e_job{};
    std::string name;
    std::vector<std::string> texts;
    // The row is taken by value, so its cells can be moved into the base. The base and the field
    // initialisers are done before the body runs, so data_count starts at 0 when the reader gets
    // it.
    explicit SampleRecord(ZuvFramework::DataTableBase row) : DataTableBase(std::move(row.MyData())) {
        ZuvFramework::RecordReader r(my_data, data_count);
        id = r.ReadInt();
        rate = r.ReadFloat();
        e_job = r.ReadEnum<TestJob>();
        name = r.ReadText();
        // Takes every cell that is left, so it has to be the last read.
        texts = r.ReadRest();
    }
};
SampleRecord FromLine(const std::string& line) {
    return SampleRecord(ZuvFramework::DataTableBase(ZuvFramework::ReadCSVData::SplitCells(line)));
}
}  // namespace

TEST(RecordConversion, ReadsInColumnOrderAndKeepsCells) {
    SampleRecord r = FromLine("7,0.5,Archer,Bob,hi,hallo,salut");
    EXPECT_EQ(r.id, 7);
    EXPECT_FLOAT_EQ(r.rate, 0.5f);
    EXPECT_EQ(r.e_job, TestJob::Archer);
    EXPECT_EQ(r.name, "Bob");
    EXPECT_EQ(r.texts, (std::vector<std::string>{"hi", "hallo", "salut"}));
    // Four single reads and three cells taken by ReadRest make 7; the reader counts in the
    // record's own data_count.
    EXPECT_EQ(r.data_count, 7);
    EXPECT_EQ(r.MyData().size(), 7u);
    // With four cells nothing is left for ReadRest, which gives an empty list and does not throw,
    // unlike the single reads.
    EXPECT_TRUE(FromLine("1,2,Wizard,x").texts.empty());
}

// Columns count from 0. In "7,fast,Archer,Bob" the rate is column 1 and the error carries its
// text; "7,1" ends after column 1, so reading the job fails at column 2.
TEST(RecordConversion, BadOrMissingCellThrowsAtItsColumn) {
    try {
        FromLine("7,fast,Archer,Bob");
        FAIL() << "no error";
    } catch (const ZuvFramework::RecordError& e) {
        EXPECT_EQ(e.column(), 1);
        EXPECT_EQ(e.cell(), "fast");
    }
    try {
        FromLine("7,1");
        FAIL() << "no error";
    } catch (const ZuvFramework::RecordError& e) {
        EXPECT_EQ(e.column(), 2);
    }
}

#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/core/Singleton.h"
#include "framework/data/TableLoad.h"

namespace {

struct JobRow : ZuvFramework::DataTableBase {
    int32_t data_count = 0;
    int32_t id = 0;
    TestJob job{};
    float rate = 0;
    explicit JobRow(ZuvFramework::DataTableBase row) : DataTableBase(std::move(row.MyData())) {
        ZuvFramework::RecordReader r(my_data, data_count);
        id = r.ReadInt();
        job = r.ReadEnum<TestJob>();
        rate = r.ReadFloat();
    }
};

// Loads tables from test folders on disk and collects the messages logged as errors. Each test
// calls Use once, before the first Load: it fills the sink that TearDown puts back, and a second
// call would save the fixture's own sink instead.
class TableFiles : public ::testing::Test {
protected:
    void Use(const std::string& folder) {
        engine::Resources::SetRoots(std::string(TAVRIN_TEST_DATA_DIR) + "/framework/" + folder, "");
        // Both the cached text and the singletons have to go, since either could still hold data
        // from a folder used earlier.
        engine::Resources::ClearCache();
        ZuvFramework::SingletonResetters::ResetAll();
        old = engine::Log::SetSink([this](engine::Log::Level l, const std::string& m) {
            if (l == engine::Log::Level::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        // The sink points at this fixture, so it must be replaced before the fixture is destroyed.
        engine::Log::SetSink(old);
        ZuvFramework::SingletonResetters::ResetAll();
        engine::Resources::SetRoots(TAVRIN_DEFAULT_ASSET_DIR, TAVRIN_DEFAULT_GEN_DIR);
        engine::Resources::ClearCache();
    }
    // Rows are handed over one at a time through the callback, so those delivered before a failing
    // row stay in the result.
    std::vector<JobRow> Load(ZuvFramework::StatusCSVDataKey key) {
        std::vector<JobRow> rows;
        ZuvFramework::LoadTableRows<JobRow>(key, [&](JobRow&& r) { rows.push_back(std::move(r)); });
        return rows;
    }
    std::vector<std::string> errors;
    engine::Log::Sink old;
};

}  // namespace

// The first row loads completely, then a cell with the text x stops the table. The one error
// quotes that cell, so whoever edits the table can find it.
TEST_F(TableFiles, BadCellKeepsTheRowsBeforeIt) {
    using K = ZuvFramework::StatusCSVDataKey;
    Use("good");
    auto rows = Load(K::CSVCharacterTable);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].job, TestJob::Archer);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'x'"), std::string::npos) << errors[0];

    // A path naming no file, and a key past the end of the list: empty, with an error each.
    errors.clear();
    EXPECT_TRUE(Load(K::CSVCharacterResourceTable).empty());
    EXPECT_TRUE(Load(K::CSVGameTextTable).empty());
    EXPECT_EQ(errors.size(), 2u);
    // The list has two slots. The second stays null because its path names no file, and asking for
    // a key beyond the list does not make it longer.
    EXPECT_EQ(ZuvFramework::ReadCSVData::Instance()->ListTaCSVDatas().size(), 2u);
    EXPECT_EQ(ZuvFramework::ReadCSVData::Instance()->ListTaCSVDatas()[1], nullptr);
}

// A path list that cannot be read leaves data_csv_path without a value, so a table load finds no
// path, returns no rows and logs an error.
TEST_F(TableFiles, MalformedPathListLoadsNothing) {
    Use("bad");
    EXPECT_TRUE(Load(ZuvFramework::StatusCSVDataKey::CSVCharacterTable).empty());
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(ZuvFramework::ReadCSVData::Instance()->data_csv_path().has_value());
}
