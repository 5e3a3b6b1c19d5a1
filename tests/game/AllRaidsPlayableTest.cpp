// Every raid of the shipped raid table can be entered, fought and won, as a player would: the real
// tavrin binary headless, a strong party, RaidButton and the row's Enter button through the real
// input path, then the heroes fight on their own (no scripted hits) until the raid is cleared, the
// result pays the row's reward and the record counts the raid at home.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptRunSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* kToHome = "wait 5\ntap 360 640\nwait 4\ntap 360 640\nwait 1\n";
// Game seconds between looks at the fight, and how many looks before giving up.
constexpr int kLookEvery = 5;
constexpr int kLooks = 40;

struct RaidRow {
    int id = 0;
    std::string type;
    std::vector<std::string> looks;  // res ids of boss_id
    long long reward_gold = 0, reward_cash = 0, reward_mana_stone = 0;
};

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string cell;
    while (std::getline(ss, cell, sep)) out.push_back(cell);
    return out;
}

std::vector<RaidRow> ShippedRaids() {
    std::ifstream in(fs::path(TAVRIN_DEFAULT_ASSET_DIR) / "_Data/CSV/CSVBossDungeonTable.csv");
    std::vector<RaidRow> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto c = Split(line, ',');
        if (c.size() < 11) continue;
        rows.push_back(
            {std::stoi(c[0]), c[1], Split(c[4], '_'), std::stoll(c[8]), std::stoll(c[9]), std::stoll(c[10])});
    }
    return rows;
}

// Raids whose intro fires the boss's user-triggered records.
bool IntroTriggers(int id) {
    for (int k : {1, 2, 9, 10, 12, 15, 16})
        if (k == id) return true;
    return false;
}

// A player far along: twelve heroes of the top grades, every level and transcendence at 99.
const char* kStrongRecord =
    R"({"is_tutorial":true,"is_battle_tutorial":true,"gold":0,"jewel":0,"mana_stone":0,)"
    R"("list_possesion_player_idx":[49,48,47,46,45,44,43,42,41,40,39,38],)"
    R"("list_possesion_player_is_special":[false,false,false,false,false,false,false,false,false,false,false,false],)"
    R"("list_player_level_info":[99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,)"
    R"(99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99],)"
    R"("list_player_transcendence_level_info":[99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,)"
    R"(99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99,99]})";

class AllRaids : public tavrin_test::ScriptRunT<::testing::TestWithParam<int>> {
protected:
    int Run(const std::string& script) { return RunGame(kStrongRecord, script, "--lang 1 --seed 11"); }
};

TEST_P(AllRaids, IsEnteredFromTheListFoughtAndWonByAStrongParty) {
    const std::vector<RaidRow> raids = ShippedRaids();
    const int k = GetParam();
    if (k >= static_cast<int>(raids.size())) GTEST_SKIP() << "the raid table has " << raids.size() << " rows";
    const RaidRow& raid = raids[static_cast<size_t>(k)];
    SCOPED_TRACE("raid " + std::to_string(raid.id) + " (" + raid.type + ")");

    std::string script = std::string(kToHome) +
                         "dump home.json\npress RaidButton\nwait 0.5\ndump list.json\n" + "press RaidRow_" +
                         std::to_string(k) + "/EnterButton\nframes 2\ndump entered.json\n";
    for (int i = 1; i <= kLooks; ++i)
        script += "wait " + std::to_string(kLookEvery) + "\ndump look" + std::to_string(i) + ".json\n";
    ASSERT_EQ(Run(script), 0) << Err();

    const json home = Dump("home.json");
    ASSERT_EQ(home["phase"], "Home");
    const json list = Dump("list.json");
    ASSERT_NE(std::find(list["popups"].begin(), list["popups"].end(), "BossDungeonInfoPopup"),
              list["popups"].end());

    const json entered = Dump("entered.json");
    ASSERT_EQ(entered["phase"], "BossBattle") << "the row's Enter button starts the raid";
    EXPECT_EQ(std::find(entered["popups"].begin(), entered["popups"].end(), "BossDungeonInfoPopup"),
              entered["popups"].end())
        << "the list closes";
    EXPECT_EQ(entered["battle"]["stage_type"], raid.type);
    if (raid.type == "Defence") {
        EXPECT_TRUE(entered["defence"]["active"]);
        EXPECT_TRUE(entered["bosses"].empty());
    } else {
        EXPECT_EQ(entered["bosses"].size(), raid.looks.size());
    }

    // The first look at which the battle is over: it must be a clear, with the row's reward.
    int over_at = 0;
    json won;
    bool intro_fired = false;
    for (int i = 1; i <= kLooks && !over_at; ++i) {
        const json d = Dump("look" + std::to_string(i) + ".json");
        ASSERT_FALSE(d.is_discarded());
        for (const auto& b : d["bosses"])
            for (const auto& r : b["ai"])
                if (r["timing"] == "AtUserTrigger" && r["fired"].get<int>() > 0) intro_fired = true;
        if (d["battle"].value("over", false)) {
            over_at = i;
            won = d;
        }
    }
    ASSERT_NE(over_at, 0) << "still fighting after " << kLooks * kLookEvery << " s";
    EXPECT_TRUE(won["battle"]["result"]["is_clear"])
        << "the party fell after " << over_at * kLookEvery << " s";
    EXPECT_EQ(won["battle"]["result"]["floor"], 1);
    EXPECT_GE(won["battle"]["result"]["gold"].get<long long>(), raid.reward_gold);
    EXPECT_GE(won["battle"]["result"]["cash"].get<long long>(), raid.reward_cash);
    EXPECT_GE(won["battle"]["result"]["mana_stone"].get<long long>(), raid.reward_mana_stone);
    if (IntroTriggers(raid.id)) {
        EXPECT_TRUE(intro_fired) << "the intro fires the user-triggered records";
    }

    // The result returns home by itself within ten seconds; the raid is paid and recorded.
    ASSERT_LE(over_at + 3, kLooks) << "no look left after the result";
    const json back = Dump("look" + std::to_string(over_at + 3) + ".json");
    EXPECT_EQ(back["phase"], "Home");
    EXPECT_EQ(back["record"]["cleared_boss_dungeon_level"], raid.id);
    EXPECT_GE(back["gold"].get<long long>() - home["gold"].get<long long>(), raid.reward_gold);
    EXPECT_GE(back["jewel"].get<long long>() - home["jewel"].get<long long>(), raid.reward_cash);
    EXPECT_GE(back["mana_stone"].get<long long>() - home["mana_stone"].get<long long>(),
              raid.reward_mana_stone);
    EXPECT_FALSE(back["is_changed"]) << "the heroes have their own looks again";
    EXPECT_TRUE(back["bosses"].empty());
}

// One case per row of the shipped raid table (sixteen); a shorter table skips the rest.
INSTANTIATE_TEST_SUITE_P(Shipped, AllRaids, ::testing::Range(0, 16),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Raid" + std::to_string(info.param + 1);
                         });

TEST(AllRaidsTable, HasSixteenRows) {
    EXPECT_EQ(ShippedRaids().size(), 16u);
}

// With no hero in the party the raid button only alerts; and a list opened anyway (from its slot)
// alerts at Enter and stays open, starting nothing.
TEST(RaidListWithoutParty, AlertsAndStartsNothing) {
    const fs::path dir = fs::temp_directory_path() / ("tavrin_raidlist_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "record.json") << R"({"is_tutorial":true})";
    std::ofstream(dir / "script.txt")
        << kToHome
        << "press RaidButton\nframes 2\ndump button.json\nwait 3\n"
           "open-popup BossDungeonInfoPopup\nwait 0.5\npress RaidRow_0/EnterButton\n"
           "frames 2\ndump enter.json\n";
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(TAVRIN_BINARY_DIR) +
                            "/tavrin' --headless --lang 1 --prefs :memory: --record record.json --seed 2"
                            " --script script.txt >out.txt 2>err.txt </dev/null";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    auto dump = [&](const char* name) {
        std::ifstream in(dir / name);
        return json::parse(in, nullptr, false);
    };
    const std::string empty = "No heroes on the field to fight.";
    const json button = dump("button.json");
    EXPECT_EQ(button["phase"], "Home");
    EXPECT_TRUE(button["popups"].empty());
    ASSERT_FALSE(button["alerts"].empty());
    EXPECT_NE(button["alerts"].dump().find(empty), std::string::npos) << button["alerts"].dump();
    const json enter = dump("enter.json");
    EXPECT_EQ(enter["phase"], "Home");
    EXPECT_NE(std::find(enter["popups"].begin(), enter["popups"].end(), "BossDungeonInfoPopup"),
              enter["popups"].end())
        << "the list stays open";
    EXPECT_NE(enter["alerts"].dump().find(empty), std::string::npos) << enter["alerts"].dump();
    fs::remove_all(dir);
}

}  // namespace
