#include "framework/time/TimeCheckManager.h"

#include <fmt/format.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "engine/Log.h"

namespace ZuvFramework {

bool TimeCheckManager::IsHasKey(StatusLocalDataKey key) {
    LocalData* data = LocalData::Instance();
    if (!data->HasKey(key)) return false;
    if (dic_checked_time_.count(key)) return true;
    std::string text = data->LoadStringData(key);
    if (engine::DateTime::Parse(text)) return true;
    engine::Log::Error("Countdown {}: stored end time \"{}\" does not read as a date; a new period starts",
                       EnumName(key), text);
    return false;
}

void TimeCheckManager::SaveRemainDateTime(StatusLocalDataKey key, engine::DateTime end_time) {
    dic_checked_time_[key] = end_time;
    // A store that refuses the write must not end the game here: the end time holds for this run, and
    // the player record's own saves report a failing store.
    try {
        LocalData::Instance()->SaveStringData(key, end_time.ToString());
    } catch (const std::exception& e) {
        engine::Log::Warning("Countdown {}: end time not stored ({}); kept for this run", EnumName(key),
                             e.what());
    }
}

engine::DateTime TimeCheckManager::ReturnDateTime(StatusLocalDataKey key) {
    auto it = dic_checked_time_.find(key);
    if (it != dic_checked_time_.end()) return it->second;
    std::string text = LocalData::Instance()->LoadStringData(key);
    if (auto parsed = engine::DateTime::Parse(text)) return *parsed;
    // Callers test IsHasKey first; should one not, an unreadable end time reads as "ends now".
    engine::Log::Error("Countdown {}: no readable end time (\"{}\")", EnumName(key), text);
    return engine::WallClock::Now();
}

double TimeCheckManager::ReturnRemainDateTime(StatusLocalDataKey key) {
    return ReturnDateTime(key) - engine::WallClock::Now();
}

double TimeCheckManager::ReturnRemainTimeRate(StatusLocalDataKey key, double seconds) {
    return ReturnRemainDateTime(key) / seconds;
}

std::string TimeCheckManager::ReturnRemainTimeString(StatusLocalDataKey key) {
    return FormatRemainSpan(ReturnRemainDateTime(key));
}

namespace {
// At least two digits, sign in front: -1 -> "-01".
std::string TwoDigits(int64_t v) {
    return fmt::format("{}{:02}", v < 0 ? "-" : "", std::llabs(v));
}
}  // namespace

std::string TimeCheckManager::FormatRemainSpan(double seconds) {
    // Components of a span in 100 ns ticks, truncated towards zero like a time span's parts.
    const int64_t ticks = static_cast<int64_t>(seconds * 1e7);
    const int64_t totalSeconds = ticks / 10'000'000;
    const int64_t hours = (totalSeconds / 3600) % 24;
    const int64_t minutes = (totalSeconds / 60) % 60;
    const int64_t secs = totalSeconds % 60;
    if (hours <= 0) return TwoDigits(minutes) + ":" + TwoDigits(secs);
    return TwoDigits(hours) + ":" + TwoDigits(minutes);
}

}  // namespace ZuvFramework
