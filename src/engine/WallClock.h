#pragma once
// Local date and time. Game code reads the wall clock only through this service so tests can set and
// advance it.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A local date-time with sub-second precision: seconds since 0001-01-01 00:00:00 (no time zone).
struct DateTime {
    double seconds = 0;

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    DateTime AddSeconds(double s) const { return {seconds + s}; }
    // Difference in seconds.
    double operator-(const DateTime& o) const { return seconds - o.seconds; }
    bool operator<(const DateTime& o) const { return seconds < o.seconds; }
    bool operator==(const DateTime& o) const = default;

    // The stored text form: "yyyy-MM-dd HH:mm:ss" (whole seconds, truncated).
    std::string ToString() const;
    // Parses the stored text form; nullopt for anything else.
    static std::optional<DateTime> Parse(const std::string& text);
};

class WallClock {
public:
    static DateTime Now();
    // Tests and the headless driver: a fixed virtual clock that only moves by Advance and frames.
    static void SetNow(DateTime t);
    static void Advance(double seconds);
    // Back to the device clock (with no offset).
    static void UseSystemClock();
    // The window's clock: virtual, so it reads the same all through a frame and moves only with frames
    // (a recording holds it exactly), but kept to the device clock: Resync, at the start of each frame,
    // sets it to the device clock when the two are more than kResyncSeconds apart (a stall, a suspend,
    // the device clock set by hand).
    static void FollowSystemClock();
    static void Resync();
    static constexpr double kResyncSeconds = 1.0;
    static bool IsVirtual() { return virtual_; }
    // Called by the frame loop with the real frame duration so a virtual clock keeps pace with play.
    static void OnFrame(double unscaledSeconds);

private:
    static DateTime SystemNow();
    static inline bool virtual_ = false;
    static inline bool following_ = false;
    static inline DateTime virtualNow_{};
    static inline double systemOffset_ = 0;
};

}  // namespace engine
