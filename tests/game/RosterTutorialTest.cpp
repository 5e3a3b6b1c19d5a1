// The home tutorial on the real scene: every step driven by real touches.
#include "RosterTestSupport.h"
#include "ui/PopupManager.h"
#include "ui/TutorialPopup.h"

namespace {

class NewPlayer : public rostertest::HomeField {
protected:
    bool TutorialDone() const override { return false; }
    std::string Phase() { return Dump("tutorial_phase").get<std::string>(); }
};

TEST_F(NewPlayer, StartsTheTutorialWithTwoHeroes) {
    ASSERT_EQ(Count(), 2u);
    EXPECT_TRUE(GM()->is_tutorial);
    ASSERT_TRUE(RunUntil([&] { return Phase() == "Drag"; }, 300)) << Phase();
}

}  // namespace
namespace {
TEST_F(NewPlayer, DebugWiring) {
    auto* pm = ZuvFramework::UI::PopupManager::Instance();
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(pm->HasPopup(ZuvFramework::UI::StatusPopup::TutorialPopup));
    EXPECT_TRUE(pm->HasPopup(ZuvFramework::UI::StatusPopup::LockerPopup));
    EXPECT_NE(GM()->com_TutorialPopup, nullptr);
}
}
