// Returning to the window counts every creation period that passed while it was away.
#include "game/RosterTestSupport.h"

#include "engine/Device.h"
#include "framework/time/TimeCheckManager.h"
#include "roster/RosterTimers.h"
#include "ui/GameUIManager.h"

namespace {
using rostertest::HomeField;
class Focus : public HomeField {};
}  // namespace

TEST_F(Focus, RegainingFocusCountsEveryWholePeriodAway) {
    auto* timer = Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(Dump("charges").get<int>(), 0);
    const float period = timer->CalculatedAddedTime();
    const double remain =
        ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(timer->eStatusLocalDataKey);
    engine::Device::NotifyFocus(false);
    engine::WallClock::Advance(remain + period * 2.5);
    engine::Device::NotifyFocus(true);  // before any poll sees the passed end
    Frames(3);
    EXPECT_EQ(Dump("charges").get<int>(), 3) << "the period ending away plus two whole ones";
}
