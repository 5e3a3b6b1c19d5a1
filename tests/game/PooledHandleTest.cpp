// A hero merged away goes back to the pool and comes out again as the next hero of its look: whoever
// kept a Handle to it sees it gone, while the same object serves its new owner.
#include "RosterTestSupport.h"
#include "engine/Ref.h"
#include "tables/ValueData.h"

namespace {

class PooledHero : public rostertest::HomeField {
protected:
    void SetUp() override {
        saved_ = Tavrin::GameValueData();
        Tavrin::ValueData v = saved_;
        v.default_combine_appearance_special = 0;  // merges stay plain
        Tavrin::SetGameValueData(v);
        HomeField::SetUp();
    }
    void TearDown() override {
        HomeField::TearDown();
        Tavrin::SetGameValueData(saved_);
    }
    Tavrin::ValueData saved_;
};

TEST_F(PooledHero, AHandleToAMergedHeroStaysGoneWhenThePoolHandsItOut) {
    Tavrin::PlayerObject* a = Make(0, false, -2000, 0);
    Tavrin::PlayerObject* b = Make(0, false, 2000, 0);
    ASSERT_TRUE(a && b);
    engine::Handle<Tavrin::PlayerObject> ha(a), hb(b);
    engine::Ref<Tavrin::PlayerObject> ra(a), rb(b);
    ASSERT_EQ(Run("drag-hero", {"0", "1"}), "");
    ASSERT_TRUE(RunUntil([&] { return Count() == 1 && !Hero(0)->is_upgrade_moving; }, 600));

    // One of the two lives on as the merged hero; the other is parked, not destroyed.
    ASSERT_NE(!ha, !hb) << "exactly one handle reads as gone";
    engine::Ref<Tavrin::PlayerObject> parked = ha ? rb : ra;
    engine::Handle<Tavrin::PlayerObject>& oldOwner = ha ? hb : ha;
    ASSERT_TRUE(parked);
    EXPECT_FALSE(parked->gameObject()->activeSelf());
    EXPECT_EQ((ha ? ha : hb).get(), Hero(0));

    Tavrin::PlayerObject* next = Make(0, false, 0, 0);
    ASSERT_EQ(next, parked.get()) << "the pool hands the parked hero out again";
    EXPECT_TRUE(next->gameObject()->activeSelf());
    EXPECT_EQ(oldOwner.get(), nullptr);  // its first life is over for whoever held it
    engine::Handle<Tavrin::PlayerObject> fresh(next);
    EXPECT_EQ(fresh.get(), next);
    EXPECT_EQ(Count(), 2u);
}

}  // namespace
