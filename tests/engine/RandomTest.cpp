/*
 * Checks the bounds, repeatability and edge cases of the static random source. Its state is shared
 * by the whole process, so each test seeds it before drawing and does not depend on the order in
 * which tests run.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Random.h"

using namespace engine;

TEST(RandomSource, IntRangeExcludesTheUpperEnd) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(Random::Range(4, 5), 4);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range yields its start";
    EXPECT_EQ(Random::Range(9, 2), 9);
    // The span here is 4294967295, which does not fit in a signed 32-bit int, so this checks that
    // the width is not computed in one.
    int wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomSource, FloatRangeReachesBothEnds) {
    // value() draws 24 bits over [0, 1]; with a range of 2^24 - 1 steps each end has a real chance,
    // and a fixed seed makes the search finite and repeatable.
    Random::InitState(11);
    bool low = false, high = false;
    // One exact value among 2^24 comes up about once in 16.8 million draws, so 200 million leave
    // room for about twelve hits at each end.
    for (int i = 0; i < 200'000'000 && !(low && high); ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        low |= v == 0.f;
        high |= v == 1.f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
    for (int i = 0; i < 1000; ++i) {
        float v = Random::Range(-2.f, 3.f);
        ASSERT_GE(v, -2.f);
        ASSERT_LE(v, 3.f);
    }
}

TEST(RandomSource, SameSeedSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0, 1000) + Random::Range(0.f, 1.f));
        out.push_back(Random::insideUnitCircle().x);
        return out;
    };
    // The three draws run from left to right, so 43 is the last seed set and the one Seed()
    // reports below.
    auto a = draw(42), b = draw(42), c = draw(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(Random::Seed(), 43u);
}

TEST(RandomSource, UnitShapesStayInside) {
    Random::InitState(3);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.f);
    }
}
