#include <gtest/gtest.h>

#include "engine/WallClock.h"

using namespace engine;

TEST(DateTimeText, RoundTripsTheStoredForm) {
    const char* texts[] = {"0001-01-01 00:00:00", "1999-12-31 23:59:59", "2000-02-29 12:00:00",
                           "2024-02-29 08:05:09", "2024-03-01 00:00:00", "9999-12-31 23:59:59"};
    for (const char* t : texts) {
        auto d = DateTime::Parse(t);
        ASSERT_TRUE(d) << t;
        EXPECT_EQ(d->ToString(), t);
    }
}

TEST(DateTimeText, RefusesWhatIsNotADate) {
    const char* bad[] = {"",
                         "garbage",
                         "2023-02-29 00:00:00",  // not a leap year
                         "1900-02-29 00:00:00",  // century, not a leap year
                         "2024-04-31 00:00:00",
                         "2024-13-01 00:00:00",
                         "2024-00-10 00:00:00",
                         "2024-01-01 24:00:00",
                         "2024-01-01 23:60:00",
                         "2024-01-01 23:59:60",
                         "2024-01-01 10:00:00 extra",
                         "2024-01-01"};
    for (const char* t : bad) EXPECT_FALSE(DateTime::Parse(t)) << t;
}

TEST(DateTimeArithmetic, LeapDaysAndDifferences) {
    auto feb28 = *DateTime::Parse("2024-02-28 23:59:59");
    EXPECT_EQ(feb28.AddSeconds(1).ToString(), "2024-02-29 00:00:00");
    EXPECT_EQ(feb28.AddSeconds(86401).ToString(), "2024-03-01 00:00:00");
    auto y2023 = *DateTime::Parse("2023-02-28 23:59:59");
    EXPECT_EQ(y2023.AddSeconds(1).ToString(), "2023-03-01 00:00:00");
    EXPECT_DOUBLE_EQ(*DateTime::Parse("2000-03-01 00:00:00") - *DateTime::Parse("2000-02-28 00:00:00"),
                     2 * 86400.0);
    EXPECT_DOUBLE_EQ(*DateTime::Parse("2001-01-01 00:00:00") - *DateTime::Parse("2000-01-01 00:00:00"),
                     366 * 86400.0);
    // Fractions are kept for arithmetic but the text truncates.
    EXPECT_EQ(feb28.AddSeconds(0.75).ToString(), "2024-02-28 23:59:59");
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).seconds, 0);
}

TEST(WallClockService, VirtualClockMovesOnlyWhenTold) {
    auto start = *DateTime::Parse("2024-05-01 10:00:00");
    WallClock::SetNow(start);
    EXPECT_TRUE(WallClock::IsVirtual());
    EXPECT_EQ(WallClock::Now(), start);
    WallClock::Advance(3725);
    EXPECT_EQ(WallClock::Now().ToString(), "2024-05-01 11:02:05");
    WallClock::OnFrame(0.5);
    WallClock::OnFrame(0.5);
    EXPECT_EQ(WallClock::Now().ToString(), "2024-05-01 11:02:06");
    WallClock::UseSystemClock();
    EXPECT_FALSE(WallClock::IsVirtual());
}

// The window's clock: one time all through a frame, moved by frames, kept to the device clock by jumps,
// and a move by hand survives the next resync.
TEST(WallClockService, AFollowingClockMovesWithFramesAndJumpsBackToTheDevice) {
    WallClock::UseSystemClock();
    WallClock::FollowSystemClock();
    const DateTime start = WallClock::Now();
    EXPECT_EQ(WallClock::Now(), start);  // still, between frames
    WallClock::OnFrame(0.5);
    WallClock::Resync();  // half a second ahead of the device: kept
    EXPECT_EQ(WallClock::Now(), start.AddSeconds(0.5));
    WallClock::OnFrame(5);
    WallClock::Resync();  // far ahead: back to the device clock
    const DateTime jumped = WallClock::Now();
    EXPECT_LT(jumped, start.AddSeconds(5.5 - 2 * WallClock::kResyncSeconds));
    EXPECT_FALSE(jumped < start);
    WallClock::Advance(3600);
    const DateTime advanced = WallClock::Now();
    EXPECT_EQ(advanced, jumped.AddSeconds(3600));
    WallClock::Resync();
    EXPECT_EQ(WallClock::Now(), advanced) << "the hour moved by hand is kept";
    WallClock::UseSystemClock();
}
