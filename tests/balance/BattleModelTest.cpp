// The battle model against real headless fights of the same party on the same floor.
#include <gtest/gtest.h>

#include <cstdio>

#include "RealFight.h"

namespace {

struct Case {
    int base, level, floor;  // floor 0-based
};

// Parties from the first tier to the fourth, each on a floor it clears and on one it does not,
// near where its strength runs out.
TEST(BattleModel, AgreesWithRealFights) {
    engine::Log::SetQuiet(true);
    const Case cases[] = {{0, 0, 0},    {0, 0, 120},  {3, 5, 60},    {3, 5, 120},
                          {8, 20, 200}, {8, 20, 250}, {15, 40, 250}, {15, 40, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.base) + " level " + std::to_string(c.level) + " floor " +
                     std::to_string(c.floor + 1));
        auto game = balancetest::GameWithParty(c.base, c.level);
        ASSERT_TRUE(game);
        const auto party = Tavrin::balance::PartyFromField();
        ASSERT_EQ(party.size(), 12u);
        const auto monsters = Tavrin::balance::FloorMonsters(c.floor);
        ASSERT_FALSE(monsters.empty());
        const Tavrin::balance::FloorOutcome model = Tavrin::balance::Fight(party, monsters);
        const balancetest::RealOutcome real = balancetest::FightReal(*game, c.floor);
        // The figures docs/balance.md quotes.
        std::printf(
            "grade %2d-%2d level %2d floor %3d: real %s %5.1f s %2d kills, model %s %5.1f s %2d kills\n",
            c.base + 1, c.base + 5, c.level, c.floor + 1, real.cleared ? "clear" : "fail ", real.seconds,
            real.kills, model.cleared ? "clear" : "fail ", model.seconds, model.kills);
        EXPECT_EQ(model.cleared, real.cleared);
        // A cleared floor takes about as long: the model walks less than the units do, so it may be
        // quicker, never by more than a few seconds plus about half the real time.
        if (real.cleared && model.cleared) {
            EXPECT_LE(std::abs(model.seconds - real.seconds), 3.f + 0.6f * real.seconds)
                << "model " << model.seconds << " s, real " << real.seconds << " s";
            EXPECT_EQ(model.kills, real.kills);
        }
    }
}

// The model follows the values the fight reads: stronger heroes clear what weaker ones cannot, and
// the same party fails once the floor's monsters are scaled up.
TEST(BattleModel, FollowsTheValues) {
    engine::Log::SetQuiet(true);
    auto weak = balancetest::GameWithParty(0, 0);
    ASSERT_TRUE(weak);
    const auto weak_party = Tavrin::balance::PartyFromField();
    auto monsters = Tavrin::balance::FloorMonsters(60);
    EXPECT_FALSE(Tavrin::balance::Fight(weak_party, monsters).cleared);
    weak.reset();
    auto strong = balancetest::GameWithParty(10, 30);
    ASSERT_TRUE(strong);
    const auto strong_party = Tavrin::balance::PartyFromField();
    const auto won = Tavrin::balance::Fight(strong_party, monsters);
    EXPECT_TRUE(won.cleared);
    EXPECT_EQ(won.kills, static_cast<int>(monsters.size()));
    EXPECT_GT(won.gold, 0);
    for (auto& m : monsters) m.health *= 1e4f, m.attack *= 1e3f;
    EXPECT_FALSE(Tavrin::balance::Fight(strong_party, monsters).cleared);
}

}  // namespace
