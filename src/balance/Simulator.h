#pragma once
// The balancing simulator: plays the built game headless as a sensible player would, for days of
// simulated time, and reports how far it got each day.
//
// It drives the game's own parts: the creation timer and its button, the merge rule, the leaving coin,
// the hero draws, the artifact draw popup, the quest and mission claims, the hero, equipment and
// artifact level rules with their prices, and the player record. Only the fight itself is a model
// (balance/BattleModel.h), built from the battle's formulas, so weeks of play run in seconds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "balance/BattleModel.h"

namespace engine {
class Engine;
}

namespace Tavrin::balance {

// One sitting: the minute of the day it starts at and how long it lasts.
struct Session {
    int32_t start_minute = 0;
    int32_t minutes = 0;
};

struct PlayPattern {
    std::string name;
    std::vector<Session> sessions;  // in the order of the day, not overlapping
    // "three-20" (20 minutes at 08:00, 13:00 and 20:00), "evening-90" (90 minutes at 19:30), or a
    // list "HH:MM+MIN,HH:MM+MIN,...". Empty with a message in `error` when the text is not a pattern.
    static std::optional<PlayPattern> Parse(const std::string& text, std::string* error = nullptr);
};

struct DayReport {
    int32_t day = 0;                                // 1-based
    int32_t floor = 0;                              // highest floor cleared (1-based; 0 = none yet)
    int32_t grade = 0;                              // highest normal grade owned (1-based)
    int32_t gold = 0, jewels = 0, mana_stones = 0;  // held at the day's end
    int64_t gold_earned = 0;                        // over the day, from fights, leaving gold and rewards
    int32_t runs = 0;                               // dungeon runs entered this day
    int32_t floors_fought = 0;
    int32_t raid_clears = 0;
    int32_t raid_tries = 0;
    int32_t raids_cleared = 0;  // raids cleared in order so far (the record's count)
    int32_t heroes_created = 0;
    int32_t merges = 0;
    bool new_floor = false, new_grade = false;
};

struct Report {
    std::string pattern;
    int32_t days = 0;
    std::vector<DayReport> per_day;
    // Days with neither a new floor nor a new grade.
    std::vector<int32_t> stalled_days;
    // Runs of stalled days longer than `wall_days`, as (first day, length).
    std::vector<std::pair<int32_t, int32_t>> walls;
    int32_t wall_days = 2;
};

struct SimOptions {
    int32_t days = 30;
    PlayPattern pattern;
    ModelTiming timing;
    int32_t wall_days = 2;
    // Fight the dungeon floors for real (BattleStart, the units on their own) instead of with the
    // model: the most faithful and about a hundred times slower. The entry block is still chosen
    // with the model.
    bool real_floors = false;
};

class Simulator {
public:
    // game: a headless game at home with the tutorials done (scene::MakeHomeForSimulation).
    Simulator(engine::Engine& game, SimOptions options);
    Report Run();

private:
    struct Totals;
    void PlaySession(const Session& s, Totals& day);
    // Moves the wall clock on by `seconds` while the game runs (a frame every few seconds, so timers
    // count as they do in play).
    void Pass(double seconds);
    void Away(double seconds);
    void HomeStep(Totals& day);
    void CreateAndMerge(Totals& day);
    void MergeAll(Totals& day);
    void Spend(Totals& day);
    void ClaimRewards();
    void DrawHeroes();
    // One dungeon run: from the highest block start the party clears, floor after floor until it
    // falls or the sitting ends. Returns the seconds it took.
    double DungeonRun(double budget, Totals& day);
    // The same run fought by the game itself; the frames move the clock. Returns 0.
    double RealDungeonRun(int32_t start, double budget, Totals& day);
    // One raid, fought for real (BattleBoss): the next raid not cleared yet, or the last one again
    // once all are. Returns the seconds it took.
    double RaidTry(Totals& day);
    int32_t HighestGrade() const;
    void Pay(int64_t gold, double mana);

    engine::Engine& game_;
    SimOptions opt_;
    double clock_ = 0;   // seconds since the start
    int32_t floor_ = 0;  // highest floor cleared, 1-based
    double mana_carry_ = 0;
};

// Fills new_floor/new_grade, the stalled days and the walls from the days' floors and grades (the
// progress before day 1 is start_floor and start_grade).
void MarkStalls(Report& r, int32_t start_floor, int32_t start_grade);

std::string ReportText(const Report& r);
std::string ReportCsv(const Report& r);

}  // namespace Tavrin::balance
