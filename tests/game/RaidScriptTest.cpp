// A raid as the real tavrin binary plays it headless: the intro's speech bubble, the boss's records
// in the dump, the fight won through battle-hit, the reward and the record at home; a defence raid's
// countdown and waves.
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

// Ten seconds of waits with two taps on the same point bring a started game to Home, where the
// battle-boss commands are given. Both tests put this in front of their own script, so every later
// wait counts from there.
const char* kToHome = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n";

class RaidScript : public tavrin_test::ScriptRun {
protected:
    // Plays the script on a record past the tutorial, with no gold and twelve normal heroes of
    // indices 0 to 11. The two lists run in parallel and must keep the same length. The fixed seed
    // makes the rolls repeat, and the result is the game's exit code.
    int Run(const std::string& script) {
        return RunGame(
            R"({"is_tutorial":true,"gold":0,"list_possesion_player_idx":[0,1,2,3,4,5,6,7,8,9,10,11],)"
            R"("list_possesion_player_is_special":[false,false,false,false,false,false,false,false,false,false,false,false]})",
            script, "--lang 1 --seed 3");
    }
};

TEST_F(RaidScript, TheSlimeKingsIntroSpeaksTriggersItsSummonsAndTheWonRaidIsPaidAndRecorded) {
    // The waits pick the phases: 1.2 s in, the bubble is up and the boss still in PreBattle; 3 s
    // later its AI runs and the slimes stand on the field. Other waits could put a dump in the
    // wrong phase.
    std::string script = std::string(kToHome) +
                         "dump home.json\nbattle-boss 0\nwait 1.2\ndump intro.json\nwait 3\n"
                         "dump fight.json\nbattle-hit boss 0 2\n";
    // The boss and the three slimes its intro called, felled one by one.
    for (int i = 0; i < 4; ++i) script += "battle-hit monster " + std::to_string(i) + " 2\n";
    // Two frames after the last blow the battle already counts as over; after eleven more seconds
    // the game is back at Home without a tap.
    script += "frames 2\ndump won.json\nwait 11\ndump back.json\n";
    ASSERT_EQ(Run(script), 0) << Err();
    const json intro = Dump("intro.json");
    EXPECT_EQ(intro["phase"], "BossBattle");
    EXPECT_EQ(intro["battle"]["stage_type"], "Boss");
    EXPECT_TRUE(intro["chat_bubble"]["shown"]);
    EXPECT_FALSE(intro["chat_bubble"]["text"].get<std::string>().empty());
    ASSERT_EQ(intro["bosses"].size(), 1u);
    EXPECT_EQ(intro["bosses"][0]["res_name"], "BossSlimeKing01");
    EXPECT_EQ(intro["bosses"][0]["state"], "PreBattle");
    const json fight = Dump("fight.json");
    const json& boss = fight["bosses"][0];
    EXPECT_TRUE(boss["is_check_ai"]);
    int triggered = 0;
    // Adds up how often the records of this timing fired, so one record firing is enough.
    for (const auto& r : boss["ai"])
        if (r["timing"] == "AtUserTrigger") triggered += r["fired"].get<int>();
    EXPECT_GE(triggered, 1) << "the intro fires the user-triggered records";
    EXPECT_EQ(fight["units"].size(), 12u + 4u) << "twelve heroes, the boss and three slimes";
    const json won = Dump("won.json");
    EXPECT_TRUE(won["battle"]["over"]);
    EXPECT_TRUE(won["battle"]["result"]["is_clear"]);
    EXPECT_EQ(won["battle"]["result"]["floor"], 1);
    EXPECT_GE(won["battle"]["result"]["gold"].get<int>(), 1620);
    const json back = Dump("back.json");
    EXPECT_EQ(back["phase"], "Home");
    EXPECT_EQ(back["record"]["cleared_boss_dungeon_level"], 1);
    // The pay is measured against the dump taken before the raid, so gold that was there already
    // does not count.
    EXPECT_GE(back["gold"].get<long long>() - Dump("home.json")["gold"].get<long long>(), 1620);
    EXPECT_FALSE(back["is_changed"]);
    EXPECT_TRUE(back["bosses"].empty());
}

TEST_F(RaidScript, ADefenceRaidCountsDownAndSendsAWaveEveryFiveSeconds) {
    // The second battle-boss is the last command on purpose: it ends the run with exit code 1,
    // after both dumps are written.
    ASSERT_EQ(
        Run(std::string(kToHome) + "battle-boss 3\nframes 2\ndump start.json\nwait 5.5\ndump later.json\n"
                                   "battle-boss 3\n"),
        1)
        << "a second entry during the battle is refused";
    const json start = Dump("start.json");
    EXPECT_EQ(start["battle"]["stage_type"], "Defence");
    EXPECT_TRUE(start["defence"]["active"]);
    EXPECT_EQ(start["defence"]["waves"], 1);
    const json later = Dump("later.json");
    // The first wave comes at the start and the second after five seconds, so at about 5.53 s
    // there are two.
    EXPECT_EQ(later["defence"]["waves"], 2);
    // Two frames and 5.5 s of a 60 s countdown leave 54.467 s; the tolerance of 0.05 s is three
    // frames.
    EXPECT_NEAR(later["defence"]["remain"].get<double>(), 60 - 5.5 - 2 / 60.0, 0.05);
    EXPECT_TRUE(later["bosses"].empty());
}

}  // namespace
