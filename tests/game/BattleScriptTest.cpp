// A dungeon run as a player plays it: the real tavrin binary, headless, entering through the HUD's
// dungeon button and the list's rows, observed through the battle dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ScriptRunSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Goes in front of each script here. It ends in a newline, so the next command can be appended
// directly; the waits give the screens time to take the two taps.
const char* kToHome = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n";

// Each test plays one whole script in a separate run of the game, then reads the dumps that the
// script wrote along the way. A check therefore cannot influence the fight; whatever it needs to
// see must be dumped at the right moment in the script.
class BattleScript : public tavrin_test::ScriptRun {
protected:
    // A player past the home tutorial with a full party of twelve heroes (or none).
    int Run(const std::string& script, bool party = true, const std::string& seed = "5") {
        // The two lists run in parallel, one flag per hero index, so a change to the party has to
        // change both. The tests below count on exactly twelve heroes.
        return RunGame(party ? R"({"is_tutorial":true,"is_battle_tutorial":true,"list_possesion_player_idx":[0,1,2,3,4,5,6,7,8,9,10,11],)"
                               R"("list_possesion_player_is_special":[false,false,false,false,false,false,false,false,false,false,false,false]})"
                             : R"({"is_tutorial":true})",
                       script, "--seed " + seed);
    }
    // A dump without a "popups" key counts as having no popups, so a false answer alone proves
    // little; most tests pair it with a check of the phase.
    static bool HasPopup(const json& d, const std::string& name) {
        for (auto& p : d.value("popups", json::array()))
            if (p == name) return true;
        return false;
    }
};

TEST_F(BattleScript, TheSecondRowStartsAtTheEleventhFloorAndTheFightRuns) {
    ASSERT_EQ(Run(std::string(kToHome) +
                  "press DungeonButton\nwait 0.5\ndump list.json\n"
                  "press DungeonRow_1/EnterButton\nframes 2\ndump entered.json\n"
                  "wait 4\ndump fight.json\n"),
              0)
        << Err();
    EXPECT_TRUE(HasPopup(Dump("list.json"), "DungeonInfoPopup"));
    const json e = Dump("entered.json");
    EXPECT_EQ(e["phase"], "Battle");
    // Rows and stages count from zero while the label counts from one: DungeonRow_1 is the second
    // row, it starts at stage 10, and that shows as 11F.
    EXPECT_EQ(e["battle"]["stage"], 10);
    EXPECT_EQ(e["battle"]["floor_label"], "11F");
    EXPECT_FALSE(HasPopup(e, "DungeonInfoPopup"));
    const json f = Dump("fight.json");
    int heroes = 0, moved = 0, targeted = 0;
    for (auto& u : f["units"]) {
        if (u["side"] == "hero") ++heroes;
        // Targets are counted on both sides, with -1 standing for no target. One unit that aims
        // and one that moves or acts are enough, since the exact numbers depend on the fight.
        if (u["target"] != -1) ++targeted;
        if (u["state"] == "MoveToOther" || u["state"] == "BehaveOther") ++moved;
    }
    EXPECT_EQ(heroes, 12);
    EXPECT_GT(targeted, 0);
    EXPECT_GT(moved, 0);
    EXPECT_FALSE(f["floating_texts"].empty());  // hits have landed
}

TEST_F(BattleScript, TheSameSeedAndScriptGiveTheSameBattle) {
    const std::string script = std::string(kToHome) +
                               "press DungeonButton\nwait 0.5\npress DungeonRow_0/EnterButton\n"
                               "wait 6\ndump a.json\n";
    ASSERT_EQ(Run(script), 0) << Err();
    // Parsed before the second run, which writes its dump under the same name.
    const json first = Dump("a.json");
    ASSERT_EQ(Run(script), 0) << Err();
    const json second = Dump("a.json");
    // Two dumps without units would also compare equal, so the battle must be shown to exist
    // first.
    ASSERT_TRUE(first.contains("units"));
    EXPECT_FALSE(first["units"].empty());
    for (const char* key : {"battle", "units", "projectiles", "floating_texts", "gold", "mana_stone"})
        EXPECT_EQ(first[key], second[key]) << key;
}

TEST_F(BattleScript, LeavingAsksFirstAndNoKeepsTheFight) {
    // Done within the first seconds of the fight, before the first floor can be cleared (its fade would
    // cover the question).
    ASSERT_EQ(Run(std::string(kToHome) +
                  "press DungeonButton\nwait 0.5\npress DungeonRow_0/EnterButton\nwait 1.1\n"
                  "press BattleExitButton\nwait 0.2\ndump asked.json\n"
                  "press BattleExitPopup/Window/NoButton\nwait 0.2\n"
                  // The faded home controls do not answer: the dungeon button and a bottom tab.
                  "tap 660 940\nwait 0.1\ntap 74 1208\nwait 0.2\ndump kept.json\n"
                  "press BattleExitButton\nwait 0.2\npress BattleExitPopup/Window/YesButton\nwait 0.5\ndump left.json\n"
                  "tap 74 1208\nwait 0.5\ndump tab.json\n"),
              0)
        << Err();
    EXPECT_TRUE(HasPopup(Dump("asked.json"), "BattleExitPopup"));
    const json kept = Dump("kept.json");
    EXPECT_EQ(kept["phase"], "Battle");
    EXPECT_FALSE(HasPopup(kept, "BattleExitPopup"));
    EXPECT_FALSE(HasPopup(kept, "DungeonInfoPopup"));
    // No panel opened. The same tap at 74 1208 opens panel 0 once the player is home again, which
    // shows that it does hit a tab and was ignored during the fight.
    EXPECT_EQ(kept["panel"], -1);
    const json left = Dump("left.json");
    EXPECT_EQ(left["phase"], "Home");
    EXPECT_FALSE(HasPopup(left, "GameResultPopup"));
    EXPECT_TRUE(left["units"].empty());
    // Home again, the controls answer again.
    EXPECT_EQ(Dump("tab.json")["panel"], 0);
}

TEST_F(BattleScript, FallingShowsTheResultAndItsExitButtonGoesHome) {
    std::string hits;
    // One hit for each party index, 0 to 11. All twelve must fall for the run to end, and
    // player_dead_count confirms it.
    for (int i = 0; i < 12; ++i) hits += "battle-hit hero " + std::to_string(i) + " 2\n";
    ASSERT_EQ(Run(std::string(kToHome) + "press DungeonButton\nwait 0.5\npress DungeonRow_0/EnterButton\nwait 1.5\n" +
                  hits + "wait 0.5\ndump failed.json\npress GameResultPopup/Window/ExitButton\nwait 0.5\ndump home.json\n"),
              0)
        << Err();
    const json f = Dump("failed.json");
    EXPECT_TRUE(HasPopup(f, "GameResultPopup"));
    EXPECT_EQ(f["battle"]["over"], true);
    EXPECT_EQ(f["battle"]["result"]["is_clear"], false);
    EXPECT_EQ(f["battle"]["player_dead_count"], 12);
    EXPECT_EQ(Dump("home.json")["phase"], "Home");
}

TEST_F(BattleScript, AnEmptyPartyGetsAnAlertAndNoList) {
    // The false picks the record without heroes; the press is then answered by an alert in place
    // of the list.
    ASSERT_EQ(Run(std::string(kToHome) + "press DungeonButton\nwait 0.5\ndump d.json\n", false), 0) << Err();
    const json d = Dump("d.json");
    EXPECT_FALSE(HasPopup(d, "DungeonInfoPopup"));
    EXPECT_EQ(d["phase"], "Home");
    EXPECT_FALSE(d["alerts"].empty());
}

}  // namespace
