#pragma once
// End times of the real-time countdowns: stored as text so they survive restarts, kept exact in memory
// for the current run.
#include <map>
#include <string>

#include "engine/WallClock.h"
#include "framework/core/Singleton.h"
#include "framework/store/LocalData.h"

namespace ZuvFramework {

class TimeCheckManager : public SingletoneNoneMonoClass<TimeCheckManager> {
public:
    // Whether a usable end time is stored. A stored text that does not parse counts as absent (so a
    // new period starts) and is logged.
    bool IsHasKey(StatusLocalDataKey key);
    void SaveRemainDateTime(StatusLocalDataKey key, engine::DateTime end_time);
    // The exact end time of this run, else the stored text parsed (not cached).
    engine::DateTime ReturnDateTime(StatusLocalDataKey key);
    // Seconds from now to the end time; negative once past.
    double ReturnRemainDateTime(StatusLocalDataKey key);
    double ReturnRemainTimeRate(StatusLocalDataKey key, double seconds);
    // "mm:ss" while under an hour, else "hh:mm"; days are not shown; past times give negative parts.
    std::string ReturnRemainTimeString(StatusLocalDataKey key);

    // The span text on its own (span in seconds).
    static std::string FormatRemainSpan(double seconds);

    const std::map<StatusLocalDataKey, engine::DateTime>& dic_checked_time() const {
        return dic_checked_time_;
    }

private:
    std::map<StatusLocalDataKey, engine::DateTime> dic_checked_time_;
};

}  // namespace ZuvFramework
