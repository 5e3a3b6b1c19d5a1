// Returning to the window counts every creation period that passed while it was away, once.
#include "game/RosterTestSupport.h"

#include "engine/Device.h"
#include "framework/time/TimeCheckManager.h"
#include "roster/RosterTimers.h"
#include "ui/GameUIManager.h"
#include "ui/UILeavingCoin.h"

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

// A window manager can deliver focus lost/gained in bursts: gains with no frame between them must
// count the time away once.
namespace {
struct BurstCase {
    const char* name;
    ZuvFramework::TimeCheckBase* (*timer)();
    const char* dump;   // dump section
    const char* field;  // its count, or null when the section is the count
    int once;           // what a single gain gives after 2.5 periods past the stored end
};
class FocusBurst : public HomeField, public ::testing::WithParamInterface<BurstCase> {
protected:
    int Counted() {
        auto d = Dump(GetParam().dump);
        return GetParam().field ? d[GetParam().field].get<int>() : d.get<int>();
    }
};
const BurstCase kBurstCases[] = {
    {"CreationCharges",
     []() -> ZuvFramework::TimeCheckBase* {
         return Tavrin::GameUIManager::Instance()->com_UICreatePlayerTimeChecker;
     },
     "charges", nullptr, 3},
    {"LeavingCoin",
     []() -> ZuvFramework::TimeCheckBase* { return Tavrin::GameUIManager::Instance()->com_UILeavingCoin; },
     "leaving", "amount", 2},
};
}  // namespace

TEST_P(FocusBurst, TwoGainsWithNoFrameBetweenCountTheTimeAwayOnce) {
    Frames(2);  // the home HUD's countdowns start
    ZuvFramework::TimeCheckBase* timer = GetParam().timer();
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(Counted(), 0);
    const double period = timer->Added_second();
    ASSERT_GT(period, 0);
    const double remain =
        ZuvFramework::TimeCheckManager::Instance()->ReturnRemainDateTime(timer->eStatusLocalDataKey);
    engine::Device::NotifyFocus(false);
    engine::WallClock::Advance(remain + period * 2.5);
    engine::Device::NotifyFocus(true);
    engine::Device::NotifyFocus(false);
    engine::Device::NotifyFocus(true);
    Frames(3);
    EXPECT_EQ(Counted(), GetParam().once);
    Frames(3);
    EXPECT_EQ(Counted(), GetParam().once) << "and nothing more once the first check has run";
}

INSTANTIATE_TEST_SUITE_P(Timers, FocusBurst, ::testing::ValuesIn(kBurstCases),
                         [](const auto& info) { return std::string(info.param.name); });
