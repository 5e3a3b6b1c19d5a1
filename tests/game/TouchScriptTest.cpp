// The player's hand in a fight, through the real binary: taps on the battlefield reach the heroes'
// touch areas and fill their buff gauges and the HUD's battle gauge.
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

// Common opening of the scripts: through the title, then into the first dungeon row. It stops two
// frames after the entry, so a dump that follows shows the party as dealt, before the buffs have
// had time to drain.
const char* kToDungeon =
    "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n"
    "press DungeonButton\nwait 0.5\npress DungeonRow_0/EnterButton\nframes 2\n";

// Each test writes one script, lets the binary play it to the end, and only then compares the
// dumps taken along the way. Nothing can be steered between two dumps, so all input has to be in
// the script beforehand.
class TouchScript : public tavrin_test::ScriptRun {
protected:
    // A player past both tutorials (or only the home one) with a party of twelve.
    int Run(const std::string& script, bool battle_tutorial_done = true, const std::string& seed = "5") {
        // The seed is passed on the command line so that a test can count on a given deal, such as
        // the chest of seed 25.
        return RunGame(
            std::string(R"({"is_tutorial":true,"is_battle_tutorial":)") +
                (battle_tutorial_done ? "true" : "false") +
                R"(,"list_possesion_player_idx":[0,1,2,3,4,5,6,7,8,9,10,11],)"
                R"("list_possesion_player_is_special":[false,false,false,false,false,false,false,false,false,false,false,false]})",
            script, "--seed " + seed);
    }
    // Units are kept in dump order, which lets a test match hero i of one dump with hero i of a
    // later one.
    static json Heroes(const json& d) {
        json out = json::array();
        for (auto& u : d["units"])
            if (u["side"] == "hero") out.push_back(u);
        return out;
    }
    // Gauge gain expected from one tap: 2 for AttackSpeed, 5 for the other kinds.
    static double Step(const std::string& kind) { return kind == "AttackSpeed" ? 2 : 5; }
};

TEST_F(TouchScript, TappingEveryHeroFillsOnlyTheBuffedOnesAndTheBattleGauge) {
    std::string script = std::string(kToDungeon) + "dump dealt.json\n";
    // All twelve are tapped without regard to buffs, so the heroes without one show that a tap on
    // them adds nothing.
    for (int i = 0; i < 12; ++i) script += "tap-unit " + std::to_string(i) + "\n";
    script += "dump tapped.json\n";
    ASSERT_EQ(Run(script), 0) << Err();
    const json dealt = Heroes(Dump("dealt.json"));
    ASSERT_EQ(dealt.size(), 12u);
    int buffed = 0;
    for (auto& h : dealt) {
        const bool has = h["buff"]["kind"] != "None";
        buffed += has ? 1 : 0;
        EXPECT_EQ(h["buff"]["shown"], has);
        EXPECT_EQ(h["buff"]["gage"], 0);
        if (h["job"] == "Healer") {
            EXPECT_NE(h["buff"]["kind"], "Attack");
        }
    }
    EXPECT_GE(buffed, 1);
    EXPECT_LE(buffed, 3);

    const json after = Dump("tapped.json");
    const json tapped = Heroes(after);
    // Only texts ending in a percent sign are counted, which leaves out other floating texts; one
    // is expected per buffed hero.
    int texts = 0;
    for (auto& t : after["floating_texts"])
        if (t["text"].get<std::string>().back() == '%') ++texts;
    EXPECT_EQ(texts, buffed);
    for (size_t i = 0; i < 12; ++i) {
        const std::string kind = dealt[i]["buff"]["kind"];
        EXPECT_EQ(tapped[i]["buff"]["kind"], kind);
        if (kind == "None") continue;
        // One step, less what 0.4 s of draining took.
        EXPECT_NEAR(tapped[i]["buff"]["gage"].get<double>(), Step(kind), 0.5) << i;
    }
    // Each buffed hero adds 10, and the tolerance grows with their number: three of them must give
    // 30, within 1.5.
    EXPECT_NEAR(after["battle_gage"]["value"].get<double>(), 10.0 * buffed, 0.5 * buffed);
}

TEST_F(TouchScript, AnUntappedBuffIsGoneFiveSecondsAfterTheDeal) {
    // The two dumps lie on either side of the limit: 4.8 s after the deal a buff must still be
    // shown, and at 5.1 s every kind must be back to None.
    ASSERT_EQ(Run(std::string(kToDungeon) + "wait 4.8\ndump before.json\nwait 0.3\ndump after.json\n"), 0)
        << Err();
    int before = 0, after = 0;
    for (auto& h : Heroes(Dump("before.json"))) before += h["buff"]["shown"].get<bool>() ? 1 : 0;
    for (auto& h : Heroes(Dump("after.json"))) after += h["buff"]["kind"] != "None" ? 1 : 0;
    EXPECT_GE(before, 1);
    EXPECT_EQ(after, 0);
}

TEST_F(TouchScript, TheFirstTapOpensAChestIntoFivePickupsAndTheSecondDoesNothing) {
    // Seed 25 puts a gold chest on the first floor.
    ASSERT_EQ(Run(std::string(kToDungeon) +
                      "dump closed.json\ntap-chest 0\nframes 4\ntap-chest 0\ndump opening.json\n"
                      "frames 50\ndump opened.json\n",
                  true, "25"),
              0)
        << Err();
    const json closed = Dump("closed.json");
    ASSERT_EQ(closed["chests"].size(), 1u);
    EXPECT_EQ(closed["chests"][0]["kind"], "Gold");
    EXPECT_EQ(closed["chests"][0]["opened"], false);
    const int reward = closed["chests"][0]["reward"];
    // With a reward of 0 the gold comparison below would hold even if nothing were paid.
    ASSERT_GT(reward, 0);
    const int gold = closed["gold"];
    const json opening = Dump("opening.json");
    EXPECT_EQ(opening["chests"][0]["opened"], true);
    // Opening alone pays nothing yet; the gold arrives with the pickups.
    EXPECT_EQ(opening["gold"], gold);
    const json opened = Dump("opened.json");
    EXPECT_TRUE(opened["chests"].empty());
    // For a reward of 30 the gold must rise by 150; a second tap that paid again would make it 300
    // and leave ten pickups.
    EXPECT_EQ(opened["gold"], gold + 5 * reward);
    int pickups = 0;
    for (auto& p : opened["pickups"])
        if (p["kind"] == "Gold" && p["amount"] == reward) ++pickups;
    EXPECT_EQ(pickups, 5);
}

TEST_F(TouchScript, ANewPlayersFirstFightWaitsForOneCountedTapAndNeverTeachesAgain) {
    std::string script = std::string(kToDungeon) + "dump lesson.json\nscreenshot lesson.png\n";
    // The script can't know which hero holds the lesson's buff, so it taps them all; the one that
    // does ends the lesson.
    for (int i = 0; i < 12; ++i) script += "tap-unit " + std::to_string(i) + "\n";
    script +=
        "dump tapped.json\nwait 0.6\ndump fight.json\n"
        "press BattleExitButton\npress BattleExitPopup/Window/YesButton\nwait 1\n"
        "press DungeonButton\nwait 0.5\npress DungeonRow_0/EnterButton\nframes 2\ndump again.json\n";
    ASSERT_EQ(Run(script, false), 0) << Err();
    const json lesson = Dump("lesson.json");
    EXPECT_EQ(lesson["battle_tutorial"]["running"], true);
    EXPECT_EQ(lesson["battle_tutorial"]["pointer_shown"], true);
    int buffed = 0;
    for (auto& h : Heroes(lesson))
        if (h["buff"]["kind"] != "None") {
            ++buffed;
            EXPECT_EQ(h["buff"]["kind"], "Attack");
        }
    // The lesson deals exactly one buff, and it is of the Attack kind, unlike the one to three of
    // an ordinary fight.
    EXPECT_EQ(buffed, 1);
    const json tapped = Dump("tapped.json");
    EXPECT_EQ(tapped["battle_tutorial"]["running"], false);
    EXPECT_EQ(tapped["battle_tutorial"]["pointer_shown"], false);
    // The finished lesson is in the record at once, and this is what keeps the second entry below
    // from teaching again.
    EXPECT_EQ(tapped["record"]["is_battle_tutorial"], true);
    const json fight = Dump("fight.json");
    int counts = 0;
    // Twelve taps and one started fight must still report a single BattleCount.
    for (auto& q : fight["quests_reported"]) counts += q == "BattleCount" ? 1 : 0;
    EXPECT_EQ(counts, 1);
    int fighting = 0;
    for (auto& h : Heroes(fight)) fighting += h["state"] != "PreBattle" ? 1 : 0;
    EXPECT_GT(fighting, 0);
    const json again = Dump("again.json");
    EXPECT_EQ(again["phase"], "Battle");
    EXPECT_EQ(again["battle_tutorial"]["running"], false);
}

TEST_F(TouchScript, LeavingMidLessonBringsTheLessonBack) {
    // No hero is tapped before leaving, so the record must keep is_battle_tutorial false and the
    // next entry must start the lesson anew.
    ASSERT_EQ(
        Run(std::string(kToDungeon) +
                "press BattleExitButton\npress BattleExitPopup/Window/YesButton\nwait 1\ndump home.json\n"
                "press DungeonButton\nwait 0.5\npress DungeonRow_0/EnterButton\nframes 2\ndump again.json\n",
            false),
        0)
        << Err();
    const json home = Dump("home.json");
    EXPECT_EQ(home["phase"], "Home");
    EXPECT_EQ(home["battle_tutorial"]["running"], false);
    EXPECT_EQ(home["record"]["is_battle_tutorial"], false);
    const json again = Dump("again.json");
    EXPECT_EQ(again["battle_tutorial"]["running"], true);
    EXPECT_EQ(again["battle_tutorial"]["pointer_shown"], true);
}

}  // namespace
