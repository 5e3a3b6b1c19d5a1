// Which atlas pages the game keeps in memory, read from the dump of the real headless binary (which
// draws, and so decodes pages, for each screenshot). Each page costs 11-16 MB decoded, so a popup that draws
// one picture from a page the home screen does not use costs that much for as long as it is open.
#include <set>
#include <string>

#include "framework/core/EnumReflection.h"
#include "game/ScriptRunSupport.h"
#include "ui/StatusPopup.h"

namespace {

using ZuvFramework::UI::StatusPopup;

const char* kToHome = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n";
const char* kPastTutorials = R"({"is_tutorial":true,"is_battle_tutorial":true})";

std::set<int> Resident(const nlohmann::json& dump) {
    std::set<int> pages;
    for (const auto& p : dump["atlas"]["resident"]) pages.insert(p.get<int>());
    return pages;
}

class AtlasPages : public tavrin_test::ScriptRun {};

TEST_F(AtlasPages, EveryPopupDrawsFromPagesTheHomeScreenHasDecoded) {
    // Every popup of the build opened over the home screen in turn (each stays open under the next) and
    // drawn; popups added later are picked up from the slot list.
    std::string script = std::string(kToHome) + "screenshot home.png\ndump home.json\n";
    std::vector<std::string> names;
    for (const auto& e : ZuvFramework::EnumNames<StatusPopup>::Entries()) {
        if (e.value == StatusPopup::FadePopup) continue;  // a screen fade, no picture of its own
        names.emplace_back(e.name);
        script += "try open-popup " + names.back() + "\nframes 4\nscreenshot shot.png\ndump " + names.back() +
                  ".json\n";
    }
    ASSERT_EQ(RunGame(kPastTutorials, script, "--seed 3"), 0) << Err();

    const nlohmann::json home = Dump("home.json");
    ASSERT_TRUE(home.contains("atlas")) << Err();
    const std::set<int> homePages = Resident(home);
    EXPECT_GT(home["atlas"]["pages"].get<int>(), static_cast<int>(homePages.size()))
        << "the home screen should not need every page";
    int opened = 0;
    for (const std::string& name : names) {
        const nlohmann::json d = Dump(name + ".json");
        ASSERT_TRUE(d.contains("popups")) << name;
        bool shown = false;
        for (const auto& p : d["popups"]) shown = shown || p == name;
        if (!shown) continue;  // not in this build
        ++opened;
        for (int page : Resident(d))
            EXPECT_TRUE(homePages.count(page)) << name << " made page " << page << " resident";
    }
    EXPECT_GE(opened, 20) << "the popups should have opened";
}

}  // namespace
