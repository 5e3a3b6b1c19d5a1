// The balancing simulator: a short span on the shipped tables, the same span on a changed copy, the
// report's stall marks, and its play patterns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "balance/Simulator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "scene/SimulationStart.h"

namespace fs = std::filesystem;
using Tavrin::balance::PlayPattern;
using Tavrin::balance::Report;

namespace {

Report Simulate(int days, const std::string& pattern, bool real_floors = false) {
    auto game = Tavrin::scene::MakeHomeForSimulation(1, engine::DateTime::FromCivil(2025, 1, 6, 0, 0, 0));
    EXPECT_TRUE(game);
    if (!game) return {};
    Tavrin::balance::SimOptions opt;
    opt.days = days;
    opt.pattern = *PlayPattern::Parse(pattern);
    opt.real_floors = real_floors;
    return Tavrin::balance::Simulator(*game, opt).Run();
}

class SimulatorRun : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override {
        engine::Resources::SetRoots(TAVRIN_SOURCE_ASSETS, TAVRIN_GEN_ASSETS);
        engine::Resources::ClearCache();
    }
};

TEST_F(SimulatorRun, PlaysShortSpanAndReadsTheTables) {
    engine::Resources::SetRoots(TAVRIN_SOURCE_ASSETS, TAVRIN_GEN_ASSETS);
    engine::Resources::ClearCache();
    const Report shipped = Simulate(2, "08:00+10,20:00+10");
    ASSERT_EQ(shipped.per_day.size(), 2u);
    const auto& last = shipped.per_day.back();
    EXPECT_GT(shipped.per_day[0].floor, 0);
    EXPECT_GE(last.floor, shipped.per_day[0].floor);
    EXPECT_GT(last.grade, 1);
    EXPECT_GT(last.heroes_created, 20);  // more than the stored charges: the timer counts in play
    EXPECT_GT(last.merges, 0);
    EXPECT_GT(last.runs, 0);
    EXPECT_GT(last.gold_earned, 0);
    // One real raid a day, the first one reachable.
    EXPECT_EQ(shipped.per_day[0].raid_tries, 1);
    EXPECT_EQ(last.raid_tries, 1);
    EXPECT_LE(last.raids_cleared, 2);

    // The same span on a copy whose monsters have ten times the health: the report must show it.
    const fs::path copy = fs::path(::testing::TempDir()) / "balance_assets";
    fs::remove_all(copy);
    fs::copy(TAVRIN_SOURCE_ASSETS, copy, fs::copy_options::recursive);
    const fs::path csv = copy / "_Data/CSV/CSVMonsterTable.csv";
    std::ifstream in(csv);
    std::string header, line, out;
    std::getline(in, header);
    out = header + "\n";
    while (std::getline(in, line)) {  // id,atk,def,hp,gained_gold
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        ASSERT_EQ(cells.size(), 5u) << line;
        cells[3] = std::to_string(std::stoll(cells[3]) * 10);
        out += cells[0] + "," + cells[1] + "," + cells[2] + "," + cells[3] + "," + cells[4] + "\n";
    }
    in.close();
    std::ofstream(csv, std::ios::trunc) << out;
    engine::Resources::SetRoots(copy.string(), TAVRIN_GEN_ASSETS);
    engine::Resources::ClearCache();
    const Report tougher = Simulate(2, "08:00+10,20:00+10");
    ASSERT_EQ(tougher.per_day.size(), 2u);
    EXPECT_LT(tougher.per_day.back().floor, last.floor);
    fs::remove_all(copy);
}

// The same player with the floors fought by the game itself: it gets through the first floors too.
TEST_F(SimulatorRun, FightsFloorsForRealWhenAsked) {
    const Report real = Simulate(1, "08:00+4", true);
    ASSERT_EQ(real.per_day.size(), 1u);
    const auto& d = real.per_day[0];
    EXPECT_GT(d.runs, 0);
    EXPECT_GT(d.floors_fought, 1);
    EXPECT_GT(d.floor, 0);
    EXPECT_GT(d.gold_earned, 0);  // kills pay as the fight goes
}

// Days as (floor, grade); a wall is more than two days in a row with neither rising.
TEST(SimulatorReport, FlagsStallsAndWalls) {
    struct Case {
        std::vector<std::pair<int, int>> days;
        std::vector<int32_t> stalled;
        std::vector<std::pair<int32_t, int32_t>> walls;
    };
    const Case cases[] = {
        {{{5, 2}, {9, 3}, {12, 3}}, {}, {}},
        {{{5, 2}, {5, 2}, {5, 2}, {6, 2}}, {2, 3}, {}},                              // two days: no wall
        {{{5, 2}, {5, 2}, {5, 2}, {5, 2}, {5, 3}}, {2, 3, 4}, {{2, 3}}},             // a new grade ends it
        {{{5, 2}, {7, 2}, {7, 2}, {7, 2}, {7, 2}, {7, 2}}, {3, 4, 5, 6}, {{3, 4}}},  // to the last day
        {{{0, 1}, {0, 1}, {0, 1}}, {1, 2, 3}, {{1, 3}}},                             // nothing from day 1
    };
    for (const Case& c : cases) {
        Report r;
        for (size_t i = 0; i < c.days.size(); ++i) {
            Tavrin::balance::DayReport d;
            d.day = static_cast<int32_t>(i + 1);
            d.floor = c.days[i].first;
            d.grade = c.days[i].second;
            r.per_day.push_back(d);
        }
        Tavrin::balance::MarkStalls(r, 0, 1);
        EXPECT_EQ(r.stalled_days, c.stalled);
        EXPECT_EQ(r.walls, c.walls);
        if (!c.walls.empty()) {
            const std::string text = Tavrin::balance::ReportText(r);
            EXPECT_NE(text.find("walls (more than 2 stalled days in a row): days " +
                                std::to_string(c.walls[0].first)),
                      std::string::npos)
                << text;
        }
    }
}

TEST(SimulatorPattern, ReadsPresetsAndListsAndRefusesTheRest) {
    const auto three = PlayPattern::Parse("three-20");
    ASSERT_TRUE(three);
    ASSERT_EQ(three->sessions.size(), 3u);
    EXPECT_EQ(three->sessions[1].start_minute, 13 * 60);
    const auto list = PlayPattern::Parse("07:15+5,23:00+60");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sessions[0].start_minute, 7 * 60 + 15);
    EXPECT_EQ(list->sessions[1].minutes, 60);
    for (const char* bad :
         {"", "7+5", "25:00+5", "08:00+0", "08:00+5x", "20:00+5,08:00+5", "23:30+60", "08:00+30,08:10+5"}) {
        std::string why;
        EXPECT_FALSE(PlayPattern::Parse(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace
