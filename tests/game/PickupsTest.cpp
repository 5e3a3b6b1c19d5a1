// Payouts as flying pickups in the running game: how a payout splits, that it is owned and saved at
// once while the counter waits for each pickup, and that a quit in mid-flight loses nothing.
#include <algorithm>
#include <map>

#include "RosterTestSupport.h"
#include "battle/DropItemObject.h"
#include "player/GameResourceManager.h"
#include "tables/ValueData.h"
#include "widgets/Widget.h"

namespace {

using rostertest::HomeField;
using Tavrin::GameResourceManager;
using Tavrin::StatusDropItemType;

class Pickups : public HomeField {
  protected:
    // The cap set by the split cases is held outside the game object, so it is put back here and
    // does not reach the next test.
    void TearDown() override {
        Tavrin::ResetGameValueData();
        HomeField::TearDown();
    }
    GameResourceManager* Res() { return GameResourceManager::Instance(); }
    // amount -> how many pickups carry it, per layer.
    std::map<int, int> Flying(const char* layer = nullptr) {
        // Without a layer the pickups of both are counted together. Nine pickups of 10 and one of
        // 5 give {10: 9, 5: 1}.
        std::map<int, int> m;
        for (auto& p : Dump("pickups"))
            if (!layer || p["layer"] == layer) ++m[p["amount"].get<int>()];
        return m;
    }
    bool AllLanded() { return Dump("pickups").empty(); }
};

struct SplitCase {
    const char* what;
    bool on_screen;
    // When origin is more than count * per, the difference travels as one extra pickup: 95 - 9 *
    // 10 leaves 5. Above the cap the origin is shared out anew: 1234 / 20 gives 20 pickups of 61
    // and one more with the remaining 14. The chest pays 5 * 30 = 150, well over its origin of 5,
    // so nothing is left over.
    int origin, count, per, cap;
    std::map<int, int> screen, field;  // amount -> pickups
};

TEST_F(Pickups, APayoutSplitsUnderTheCapAndArrivesWhole) {
    const SplitCase cases[] = {
        {"result popup 1234 gold: 123 would pass the cap", true, 1234, 123, 10, 20, {{61, 20}, {14, 1}}, {}},
        {"95 jewels: nine of ten and the rest", true, 95, 9, 10, 20, {{10, 9}, {5, 1}}, {}},
        {"shop pack of 5000 in icons of 100", true, 5000, 50, 100, 20, {{250, 20}}, {}},
        {"chest of five pickups of 30", false, 5, 5, 30, 20, {}, {{30, 5}}},
        {"monster worth 0 gold: the rest of its origin 1 flies on the screen",
         false,
         1,
         1,
         0,
         20,
         {{1, 1}},
         {{0, 1}}},
        {"a cap of 0 sends the whole payout as one pickup", true, 1234, 123, 10, 0, {{1234, 1}}, {}},
        {"nothing to pay makes nothing", true, 0, 0, 10, 20, {}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Tavrin::ValueData v;
        v.max_reward_object_count = c.cap;
        Tavrin::SetGameValueData(v);
        // All cases run in one game and the gold adds up, so the starting amounts are read again
        // for each.
        const int before = Res()->Gold(), shown_before = Res()->ShownGold();
        int total = 0;
        // The sum covers both layers, because one payout can use both: the monster gives 0 on the
        // field and 1 on the screen.
        for (auto [a, n] : c.screen) total += a * n;
        for (auto [a, n] : c.field) total += a * n;
        if (c.on_screen)
            GM()->CreateDropItemUI(StatusDropItemType::Gold, widgets::ScreenToUI({360, 700}), c.origin,
                                   c.count, c.per);
        else
            GM()->CreateDropItem(StatusDropItemType::Gold, {0, 0, 0}, c.origin, c.count, c.per);
        // No frame has run since the payout, so every pickup is still there to be counted.
        EXPECT_EQ(Flying("screen"), c.screen);
        EXPECT_EQ(Flying("field"), c.field);
        EXPECT_EQ(Res()->Gold(), before + total) << "owned at once";
        EXPECT_EQ(Record().gold, before + total) << "and in the record";
        EXPECT_EQ(Res()->ShownGold(), shown_before) << "the counter waits for the pickups";
        // The next case also depends on this, as pickups left over would be counted among its own.
        ASSERT_TRUE(RunUntil([&] { return AllLanded(); }, 600));
        EXPECT_EQ(Res()->ShownGold(), before + total);
        EXPECT_EQ(Res()->InFlight(Tavrin::StatusPriceType::Gold), 0);
    }
}

TEST_F(Pickups, EachPickupRestsThenFliesAndCountsOnlyItsOwnShareOnLanding) {
    const int before = Res()->Cash();
    GM()->CreateDropItemUI(StatusDropItemType::Cash, widgets::ScreenToUI({360, 900}), 95, 9, 10);
    Frames(30);  // half a second: all still resting (0.75 s at least)
    for (auto& p : Dump("pickups")) EXPECT_EQ(p["state"], "resting");
    EXPECT_EQ(Res()->ShownCash(), before);
    // The counter moves in steps of what has landed, never past the owned amount.
    std::vector<int> seen;
    // The condition doubles as a sampler: each time it is tested it notes the counter, but only
    // when the value has changed.
    ASSERT_TRUE(RunUntil(
        [&] {
            int s = Res()->ShownCash();
            if (seen.empty() || seen.back() != s) seen.push_back(s);
            return AllLanded();
        },
        600));
    // Three values are the start, at least one step between and the end. A counter that jumped by
    // 95 at once would give two.
    ASSERT_GE(seen.size(), 3u) << "landings arrive one after another";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), before + 95);
    // The shares are nine tens and a five, so any sum of landed pickups is a multiple of 5.
    for (int s : seen) EXPECT_TRUE((s - before) % 5 == 0) << s;
}

TEST_F(Pickups, AQuitInMidFlightLosesNothing) {
    const int gold = Res()->Gold(), mana = Res()->Mana_Stone();
    GM()->CreateDropItemUI(StatusDropItemType::Gold, widgets::ScreenToUI({360, 700}), 1234, 123, 10);
    GM()->CreateDropItem(StatusDropItemType::ManaStone, {1, 0, 1}, 5, 5, 3);
    Frames(70);  // some resting, some flying
    ASSERT_FALSE(AllLanded());
    // Res() fetches the instance on each call, so the checks after the restart read the new run
    // and not the old one.
    game->Restart();
    ASSERT_TRUE(EnterHome());
    EXPECT_EQ(Res()->Gold(), gold + 1234);
    EXPECT_EQ(Res()->Mana_Stone(), mana + 15);
    EXPECT_EQ(Res()->ShownGold(), gold + 1234) << "a new run shows what is owned";
    EXPECT_TRUE(AllLanded());
}

TEST_F(Pickups, ASpendWhilePickupsFlyNeverShowsBelowZeroAndEndsExact) {
    Res()->AddGoldDirectely(-Res()->Gold());
    GM()->CreateDropItemUI(StatusDropItemType::Gold, widgets::ScreenToUI({360, 700}), 500, 5, 100);
    // 100 is owned now while 500 is still in flight. Taking one from the other would show -400, so
    // the counter has to stop at 0 and reach 100 only as the pickups land.
    Res()->AddGoldDirectely(-400);  // spent from what is owned before the pickups land
    EXPECT_EQ(Res()->ShownGold(), 0);
    ASSERT_TRUE(RunUntil([&] { return AllLanded(); }, 600));
    EXPECT_EQ(Res()->ShownGold(), 100);
    EXPECT_EQ(Res()->Gold(), 100);
}

}  // namespace
