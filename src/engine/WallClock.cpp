/*
 * Keeps a wall clock that either reads the device or is virtual and moves only when told. Now
 * returns the device's local time plus an offset, or the stored virtual time; the setters switch
 * between the two modes and pass explicit changes of the virtual time to Replay. A following clock
 * is virtual too: frames push it on and Resync pulls it back to the device's time when they drift
 * apart. The date arithmetic turns calendar dates into days since 0001-01-01 and back.
 */
#include "engine/WallClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/Replay.h"

namespace engine {
namespace {
// Days from 0001-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end of the year and keeps it
    // out of the month sums.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 0001-01-01 the year becomes 0 and doy 306, so the sum is 306 - 719468 + 719162 = 0, the
    // epoch itself.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;  // shift epoch to 0001-01-01
}
// Exact inverse of DaysFromCivil: day 0 becomes 306, giving mp 10, then day 1, month 1 and, since
// January belongs to the previous March year, year 0 + 1.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468 - 719162;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, double second) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return {static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second};
}

static int64_t WholeSeconds(double s) {
    return static_cast<int64_t>(std::floor(s));
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(WholeSeconds(seconds) / 86400, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(WholeSeconds(seconds) / 86400, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(WholeSeconds(seconds) / 86400, y, m, d);
    return d;
}
int DateTime::Hour() const {
    return static_cast<int>((WholeSeconds(seconds) % 86400) / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>((WholeSeconds(seconds) % 3600) / 60);
}
int DateTime::Second() const {
    return static_cast<int>(WholeSeconds(seconds) % 60);
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    // The trailing %c makes sscanf return 7 when text follows the seconds, so only a count of
    // exactly 6 passes.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59)
        return std::nullopt;
    DateTime t = FromCivil(y, mo, d, h, mi, s);
    // FromCivil lets a day run over into the next month: 2024-02-31 comes back as 2 March, and 2
    // differs from 31.
    if (t.Day() != d) return std::nullopt;  // 31 February and the like
    return t;
}

DateTime WallClock::Now() {
    if (virtual_) return virtualNow_;
    return SystemNow();
}

DateTime WallClock::SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm lt{};
    localtime_r(&tt, &lt);
    // to_time_t gives whole seconds, so the fraction is recovered from the original time point.
    double frac = duration<double>(now.time_since_epoch()).count() - static_cast<double>(tt);
    DateTime t = DateTime::FromCivil(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                                     lt.tm_sec + frac);
    return t.AddSeconds(systemOffset_);
}

void WallClock::SetNow(DateTime t) {
    virtual_ = true;
    following_ = false;
    virtualNow_ = t;
    Replay::RecordClock(t.seconds);
}

// For a following clock the offset and the virtual time move together; moving only one would make
// Resync see a gap and undo the step.
void WallClock::Advance(double seconds) {
    // A clock that follows the device's keeps the move as an offset, so the next resync keeps it too.
    if (!virtual_ || following_) systemOffset_ += seconds;
    if (virtual_) {
        virtualNow_ = virtualNow_.AddSeconds(seconds);
        Replay::RecordClock(virtualNow_.seconds);
    }
}

void WallClock::UseSystemClock() {
    virtual_ = false;
    following_ = false;
    systemOffset_ = 0;
}

void WallClock::FollowSystemClock() {
    virtualNow_ = SystemNow();
    virtual_ = true;
    following_ = true;
}

void WallClock::Resync() {
    if (!following_) return;
    const DateTime device = SystemNow();
    // Small drift between summed frame times and the device is left alone, so the clock doesn't
    // jitter and only real jumps are recorded.
    if (std::fabs(device - virtualNow_) <= kResyncSeconds) return;
    virtualNow_ = device;
    Replay::RecordClock(virtualNow_.seconds);
}

void WallClock::OnFrame(double unscaledSeconds) {
    if (virtual_) virtualNow_ = virtualNow_.AddSeconds(unscaledSeconds);
}

}  // namespace engine
