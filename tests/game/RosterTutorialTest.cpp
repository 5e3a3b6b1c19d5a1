// The home tutorial on the real scene: every step driven by real touches.
#include "RosterTestSupport.h"
#include "ui/PopupManager.h"
#include "roster/GameRayManager.h"
#include "ui/TutorialPopup.h"

namespace {

class NewPlayer : public rostertest::HomeField {
protected:
    bool TutorialDone() const override { return false; }
    std::string Phase() { return Dump("tutorial_phase").get<std::string>(); }
    bool WaitPhase(const char* p) { return RunUntil([&] { return Phase() == p; }, 600); }
};

TEST_F(NewPlayer, IsLedThroughTheWholeTutorialAndASecondStartSkipsIt) {
    ASSERT_EQ(Count(), 2u);
    ASSERT_TRUE(WaitPhase("Drag")) << Phase();

    // A drop away from the target puts the hero back and keeps the step.
    const engine::Vector3 start = Hero(1)->transform()->position();
    ASSERT_EQ(Run("drag-world", {std::to_string(start.x), std::to_string(start.z), "0", "-2"}), "");
    Frames(2);
    EXPECT_NEAR((Hero(1)->transform()->position() - start).magnitude(), 0.f, 1e-3f);
    EXPECT_EQ(Phase(), "Drag");
    // A double tap is not recognised outside its step.
    Frames(30);
    ASSERT_EQ(Run("double-tap-hero", {"1"}), "");
    EXPECT_FALSE(Hero(1)->is_upgrade_moving);

    Frames(30);
    ASSERT_EQ(Run("drag-hero", {"1", "0"}), "");
    ASSERT_TRUE(WaitPhase("DoubleClick")) << Phase();
    ASSERT_EQ(Count(), 3u) << "two new heroes for the double tap";
    EXPECT_EQ(Hero(0)->grade, 1) << "a tutorial merge climbs exactly one grade";

    // Inside the double-tap step no drag starts.
    auto* ray = Tavrin::GameRayManager::Instance();
    const engine::Vector3 c = Hero(2)->transform()->position();
    ASSERT_EQ(Run("drag-world", {std::to_string(c.x), std::to_string(c.z + 0.3f), "0", "0"}), "");
    EXPECT_FALSE(ray->is_drag);
    EXPECT_NEAR(Hero(2)->transform()->position().x, c.x, 1e-3f);

    Frames(30);
    ASSERT_EQ(Run("double-tap-hero", {"2"}), "");
    ASSERT_TRUE(WaitPhase("DragToLocker")) << Phase();
    ASSERT_EQ(Count(), 2u);

    Frames(30);
    ASSERT_EQ(Run("drag-hero-to-locker", {"1"}), "");
    EXPECT_EQ(Count(), 1u);
    EXPECT_NE(Dump("locker")[0]["id"].get<int>(), 0);
    ASSERT_TRUE(WaitPhase("PopupLocker")) << Phase();
    EXPECT_TRUE(ZuvFramework::UI::PopupManager::Instance()->ReturnPopupBase(ZuvFramework::UI::StatusPopup::LockerPopup)->IsShown());

    ASSERT_EQ(Run("press", {"LockerSlot_0"}), "");
    EXPECT_EQ(Count(), 2u);
    ASSERT_TRUE(WaitPhase("Off")) << Phase();
    EXPECT_TRUE(Record().is_tutorial);
    EXPECT_FALSE(GM()->is_tutorial);
    EXPECT_FALSE(ZuvFramework::UI::PopupManager::Instance()->ReturnPopupBase(ZuvFramework::UI::StatusPopup::LockerPopup)->IsShown());
    const auto reported = Dump("quests_reported");
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "FirstGetHeroByGrade"), 1) << "only the first hero ever";

    game->Restart();
    ASSERT_TRUE(EnterHome());
    Frames(5);
    EXPECT_EQ(Phase(), "Off");
    EXPECT_EQ(Count(), 2u) << "the roster comes back, no tutorial heroes are added";
    for (Tavrin::PlayerObject* h : GM()->list_PlayerObject) EXPECT_EQ(h->grade, 1);
}

}  // namespace
