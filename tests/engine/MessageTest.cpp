// Named messages with and without a value: which handler hears what, and what a value must be to fit.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

using namespace engine;

namespace {
struct Target : Component {
    std::vector<std::string> heard;
    Target() {
        RegisterMessage("Ping", [this] { heard.push_back("Ping"); });
        RegisterMessage<float>("TakeDamage", [this](float d) { heard.push_back("damage " + std::to_string(int(d))); });
        RegisterMessage<const std::string&>("Say", [this](const std::string& s) { heard.push_back("say " + s); });
        RegisterMessage<std::any>("Raw", [this](const std::any& v) { heard.push_back(v.has_value() ? "raw" : "none"); });
    }
};
}  // namespace

TEST(Messages, ValuesReachHandlersThatFitThem) {
    struct Case {
        const char* name;
        std::any value;
        bool handled;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"TakeDamage", 12.5f, true, {"damage 12"}},
        {"TakeDamage", 30, true, {"damage 30"}},  // an int fits a float parameter
        {"TakeDamage", 7.0, true, {"damage 7"}},
        {"TakeDamage", std::string("x"), false, {}},  // a text does not
        {"Say", std::string("hi"), true, {"say hi"}},
        {"Say", "there", true, {"say there"}},  // a C string reads as a std::string
        {"Say", 5, false, {}},
        {"Ping", 99, true, {"Ping"}},  // a handler without a parameter hears it all the same
        {"Raw", 1, true, {"raw"}},
        {"Unknown", 1, false, {}},
    };
    World w;
    Log::SetQuiet(true);
    int warnings = 0;
    auto old = Log::SetSink([&](Log::Level l, const std::string&) { warnings += l == Log::Level::Warning; });
    for (const Case& c : cases) {
        Object* o = Object::Create("O");
        auto* t = o->AddComponent<Target>();
        warnings = 0;
        EXPECT_EQ(o->SendMessage(c.name, c.value), c.handled) << c.name;
        EXPECT_EQ(t->heard, c.heard) << c.name;
        // A value that does not fit its handler is reported; a name nobody handles is not.
        const bool misfit = !c.handled && std::string(c.name) != "Unknown";
        EXPECT_EQ(warnings, misfit ? 1 : 0) << c.name;
    }
    Log::SetSink(old);
    Log::SetQuiet(false);
}

TEST(Messages, WithoutAValueOnlyParameterlessHandlersRun) {
    World w;
    Log::SetQuiet(true);
    Object* o = Object::Create("O");
    auto* t = o->AddComponent<Target>();
    EXPECT_TRUE(o->SendMessage("Ping"));
    EXPECT_FALSE(o->SendMessage("TakeDamage"));  // needs a value
    EXPECT_EQ(t->heard, std::vector<std::string>{"Ping"});
    Log::SetQuiet(false);
}

TEST(Messages, BroadcastCarriesTheValueThroughTheSubtree) {
    World w;
    Object* root = Object::Create("Root");
    Object* child = Object::Create("Child", root->transform());
    Object* off = Object::Create("Off", root->transform());
    auto* a = root->AddComponent<Target>();
    auto* b = child->AddComponent<Target>();
    auto* c = off->AddComponent<Target>();
    off->SetActive(false);
    EXPECT_TRUE(root->BroadcastMessage("TakeDamage", 4, false));
    EXPECT_TRUE(root->BroadcastMessage("Ping", false));  // a plain bool stays the includeInactive flag
    const std::vector<std::string> both{"damage 4", "Ping"};
    EXPECT_EQ(a->heard, both);
    EXPECT_EQ(b->heard, both);
    EXPECT_TRUE(c->heard.empty());
    EXPECT_TRUE(root->BroadcastMessage("TakeDamage", 2.f));
    EXPECT_EQ(c->heard, std::vector<std::string>{"damage 2"});
}
