#pragma once
// A countdown on wall-clock time whose end time lives in the store, so it keeps running while the game
// is closed. Subclasses say what a finished period grants.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/store/LocalData.h"

namespace ZuvFramework {

class TimeCheckBase : public engine::Component {
public:
    StatusLocalDataKey eStatusLocalDataKey = StatusLocalDataKey::Data_Player;
    float added_second = 0;
    bool is_time_check = false;
    double remain_time = 0;

    virtual float Added_second() const { return added_second; }
    virtual void Added_second(float value) { added_second = value; }
    virtual bool IsReturnComplete() const { return false; }

    // Stop polling; end time = now + Added_second, stored; start polling.
    virtual void ResetCheckTime();
    virtual void UpdateStatus();
    virtual void OnStartCheckTime();
    virtual void OnCompleteTime();

protected:
    void Start() override;
    // Read at start: true (logged, new period started) when the stored end lies beyond now + period.
    bool EndIsTampered();
    // One poll: refresh, wait 0.05 s, then poll again or complete.
    engine::Routine WaitCheckTime();

    static constexpr float kPollSeconds = 0.05f;
};

// A countdown that starts its next period by itself until IsReturnComplete says it may rest.
class TimeCheckAutoChecked : public TimeCheckBase {
public:
    bool IsReturnComplete() const override { return false; }
    void ResetCheckTime() override;
    void OnStartCheckTime() override;
    void UpdateStatus() override;
    void OnCompleteTime() override;

protected:
    void Start() override;
};

}  // namespace ZuvFramework
