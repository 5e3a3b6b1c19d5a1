#include "framework/time/TimeCheckBase.h"

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "framework/time/TimeCheckManager.h"

namespace ZuvFramework {

// A stored end later than now plus a whole period was not written by this countdown (a clock set
// back, or an edited store): it would hold the countdown still for good, so a new period starts.
bool TimeCheckBase::EndIsTampered() {
    const double period = Added_second();
    if (period <= 0 || remain_time <= period + 1) return false;
    engine::Log::Warning(
        "Countdown {} ends in {:.0f} s, more than its period of {:.0f} s; starting a new period",
        EnumName(eStatusLocalDataKey), remain_time, period);
    ResetCheckTime();
    return true;
}

void TimeCheckBase::Start() {
    TimeCheckManager* tm = TimeCheckManager::Instance();
    if (tm->IsHasKey(eStatusLocalDataKey)) {
        remain_time = tm->ReturnRemainDateTime(eStatusLocalDataKey);
        if (EndIsTampered()) return;
        if (remain_time <= 0)
            OnCompleteTime();
        else
            OnStartCheckTime();
    } else {
        ResetCheckTime();
    }
}

void TimeCheckBase::ResetCheckTime() {
    engine::StopAllRoutines(*this);
    engine::DateTime end = engine::WallClock::Now().AddSeconds(Added_second());
    TimeCheckManager::Instance()->SaveRemainDateTime(eStatusLocalDataKey, end);
    OnStartCheckTime();
}

void TimeCheckBase::OnStartCheckTime() {
    is_time_check = true;
    engine::StartRoutine(*this, WaitCheckTime());
}

void TimeCheckBase::UpdateStatus() {
    remain_time = TimeCheckManager::Instance()->ReturnRemainDateTime(eStatusLocalDataKey);
}

void TimeCheckBase::OnCompleteTime() {
    is_time_check = false;
    engine::StopAllRoutines(*this);
}

engine::Routine TimeCheckBase::WaitCheckTime() {
    UpdateStatus();
    const double seen = remain_time;
    co_await engine::WaitForSeconds(kPollSeconds);
    if (seen >= 0)
        engine::StartRoutine(*this, WaitCheckTime());
    else
        OnCompleteTime();
}

void TimeCheckAutoChecked::Start() {
    if (IsReturnComplete()) return;
    TimeCheckManager* tm = TimeCheckManager::Instance();
    if (!tm->IsHasKey(eStatusLocalDataKey)) {
        ResetCheckTime();
        return;
    }
    remain_time = tm->ReturnRemainDateTime(eStatusLocalDataKey);
    if (EndIsTampered()) return;
    // Periods that passed while the game was closed are walked through here (a subclass's
    // IsReturnComplete may count them); the stored end time stays, so the first poll completes.
    while (remain_time <= 0) {
        if (Added_second() <= 0) break;  // a zero period would never become positive
        remain_time += Added_second();
        if (IsReturnComplete()) return;
    }
    OnStartCheckTime();
}

void TimeCheckAutoChecked::ResetCheckTime() {
    TimeCheckBase::ResetCheckTime();
}
void TimeCheckAutoChecked::OnStartCheckTime() {
    TimeCheckBase::OnStartCheckTime();
}
void TimeCheckAutoChecked::UpdateStatus() {
    TimeCheckBase::UpdateStatus();
}

void TimeCheckAutoChecked::OnCompleteTime() {
    if (!IsReturnComplete()) {
        ResetCheckTime();
    } else {
        is_time_check = false;
        engine::StopAllRoutines(*this);
    }
}

}  // namespace ZuvFramework
