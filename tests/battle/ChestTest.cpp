// Chests on a dungeon floor: how often and of which kind they appear, where, what the first tap pays,
// that later taps pay nothing, and that the floor's end takes a closed chest away.
#include "BattleTestSupport.h"
#include "battle/ChestObject.h"
#include "battle/DropItemObject.h"
#include "engine/Random.h"
#include "player/GameResourceManager.h"
#include "tables/CSVDungeonTable.h"
#include "tables/ValueData.h"

namespace {

using namespace Tavrin;

// Two heroes stand on the first floor with no chest, and each test then makes its own.
// CreateChestObject takes a set kind, place and reward, while CreateChestBox draws by the chances
// in the value table. That table is global, so it is put back before and after each test;
// otherwise the chances of 100 and 0 set in the last test would reach later ones.
class Chest : public battletest::Battlefield {
protected:
    void SetUp() override {
        ResetGameValueData();
        Battlefield::SetUp();
        Party(2);
        Enter(0);
        // The floor's own draw is random, so a leftover chest would upset the counts and the list
        // checks below.
        GM()->ClearChestObject();  // whatever the floor drew
    }
    void TearDown() override {
        Battlefield::TearDown();
        ResetGameValueData();
    }
    static int Gold() { return GameResourceManager::Instance()->gold; }
    // Pickups of a kind still carrying their share.
    static int Flying(StatusDropItemType kind, int* total = nullptr) {
        int n = 0, sum = 0;
        // The filter skips pooled pickups and those whose amount is used up, so n and sum cover
        // just the ones still carrying something.
        for (auto* d : engine::World::Current()->FindObjectsOfType<DropItemObject>(false))
            if (!d->Is_pooled() && d->e_StatusDropItemType == kind && d->amount > 0) ++n, sum += d->amount;
        if (total) *total = sum;
        return n;
    }
};

TEST_F(Chest, RewardThirtyPaysOneHundredFiftyInFivePickupsAndASecondTapPaysNothing) {
    ChestObject* c = GM()->CreateChestObject(StatusDropItemType::Gold, {1000, 0, 0}, 0, 30);
    ASSERT_NE(c, nullptr);
    const int before = Gold();
    c->OnClick();
    c->OnClick();  // while it opens
    EXPECT_TRUE(c->IsOpening());
    EXPECT_EQ(Gold(), before);  // nothing until the opening ends
    Seconds(1);
    EXPECT_TRUE(c->Is_pooled());
    // A reward of 30 is paid five times over: 5 x 30 = 150. The purse already holds all of it
    // while the five pickups still carry their shares, so the pickups must not pay again. A second
    // payment would show as 300.
    EXPECT_EQ(Gold(), before + 150);
    int sum = 0;
    EXPECT_EQ(Flying(StatusDropItemType::Gold, &sum), 5);
    EXPECT_EQ(sum, 150);
    c->OnClick();  // gone: nothing more
    Seconds(0.5f);
    EXPECT_EQ(Gold(), before + 150);
}

TEST_F(Chest, AClosedChestIsGoneAtTheFloorsEnd) {
    ChestObject* c = GM()->CreateChestObject(StatusDropItemType::Cash, {0, 0, 1000}, 0, 2);
    ASSERT_NE(c, nullptr);
    const int jewels = GameResourceManager::Instance()->cash;
    KillAllMonsters();
    Seconds(1.5f);  // the fade builds the next floor
    ASSERT_EQ(GM()->stage, 1);
    EXPECT_TRUE(c->Is_pooled());
    // The new floor may draw a chest of its own, so the list is searched for this one and not
    // expected to be empty.
    for (ChestObject* k : GM()->list_ChestObject) EXPECT_NE(k, c);
    EXPECT_EQ(GameResourceManager::Instance()->cash, jewels);
}

TEST_F(Chest, OneFloorInTenHasOneMostlyOfGoldAndAlwaysInView) {
    const DungeonInfo& row = *GM()->my_DungeonInfo;
    int chests = 0, gold = 0, cash = 0, mana = 0;
    // The fixed seed gives the same 4000 draws in each run, so the tolerances below cannot fail by
    // chance.
    engine::Random::InitState(3);
    for (int i = 0; i < 4000; ++i) {
        GM()->CreateChestBox();
        for (ChestObject* c : GM()->list_ChestObject) {
            ++chests;
            const engine::Vector3 p = c->transform()->position();
            // The limits are whole thousandths of a world unit, hence the factor. The lower one
            // can be drawn, the upper one cannot.
            EXPECT_GE(p.x, GameManager::kChestMinX * 0.001f);
            EXPECT_LT(p.x, GameManager::kChestMaxX * 0.001f);
            EXPECT_GE(p.z, GameManager::kChestMinZ * 0.001f);
            EXPECT_LT(p.z, GameManager::kChestMaxZ * 0.001f);
            switch (c->eStatusDropItemType) {
                case StatusDropItemType::Gold:
                    ++gold;
                    EXPECT_EQ(c->reward, row.chest_gold_reward);
                    break;
                case StatusDropItemType::Cash:
                    ++cash;
                    EXPECT_EQ(c->reward, row.chest_cash_reward);
                    break;
                case StatusDropItemType::ManaStone:
                    ++mana;
                    EXPECT_EQ(c->reward, row.chest_manastone_reward);
                    break;
            }
        }
        // Emptied after each draw, or a chest would be counted again on the next pass.
        GM()->ClearChestObject();
    }
    // One in ten of 4000 is 400 with a standard deviation of about 19, so 60 is roughly three
    // deviations.
    EXPECT_NEAR(chests, 400, 60);
    EXPECT_NEAR(gold, chests * 0.9, 30);
    // The tenth that is not gold is about 40 chests shared by two kinds; more than five of each
    // shows that both turn up.
    EXPECT_GT(cash, 5);
    EXPECT_GT(mana, 5);
    // With every chance at 100, every floor has one, always of jewels.
    ValueData v = GameValueData();
    // v is a copy, so a change counts only once SetGameValueData has stored it.
    v.prob_appearance_box = 100;
    v.prob_chest_cash = 100;
    SetGameValueData(v);
    GM()->CreateChestBox();
    ASSERT_EQ(GM()->list_ChestObject.size(), 1u);
    EXPECT_EQ(GM()->list_ChestObject[0]->eStatusDropItemType, StatusDropItemType::Cash);
    // At 0 none ever.
    GM()->ClearChestObject();
    v.prob_appearance_box = 0;
    SetGameValueData(v);
    for (int i = 0; i < 200; ++i) GM()->CreateChestBox();
    EXPECT_TRUE(GM()->list_ChestObject.empty());
}

}  // namespace
