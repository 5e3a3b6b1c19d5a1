// A dungeon run left to itself always ends: the real tavrin binary, headless, with a party whose
// healers outlive every fighter. The monsters have to come and strike them where they stand.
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

class StandoffScript : public tavrin_test::ScriptRun {
protected:
    int Run(const std::string& record, const std::string& script) { return RunGame(record, script); }
};

// Grades 1 to 5 at level 0 from floor 21: the fighters fall on the fifth floor while both healers
// (grade 4) wait where their allies stood. Left as walkers, the crowd kept the melee monsters an
// agent's width from them, out of reach, and the fight never ended.
TEST_F(StandoffScript, HealersLeftAloneAreStruckAndTheRunEnds) {
    ASSERT_EQ(
        Run(R"({"is_tutorial":true,"is_battle_tutorial":true,)"
            R"("list_possesion_player_idx":[5,5,4,4,3,3,3,2,2,2,1,1],)"
            R"("list_possesion_player_is_special":[false,false,false,false,false,false,false,false,false,false,false,false]})",
            "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n"
            "press DungeonButton\nwait 0.5\npress DungeonRow_2/EnterButton\nframes 2\n"
            "dump entered.json\nwait 400\ndump end.json\n"),
        0)
        << Err();
    const json e = Dump("entered.json");
    ASSERT_EQ(e["battle"]["stage"], 20);
    int healers = 0;
    for (auto& u : e["units"])
        if (u["side"] == "hero" && u["job"] == "Healer") ++healers;
    ASSERT_EQ(healers, 2);
    const json end = Dump("end.json");
    EXPECT_EQ(end["phase"], "Home") << "still fighting on floor " << end["battle"]["stage"];
}

}  // namespace
