// The arithmetic behind coming back to the game: quest gauges, mission rows, loop claims, the leaving
// gold catch-up, draw grades, the dictionary order and the contact mail's escaping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/Object.h"
#include "engine/World.h"
#include "progression/GameAchievementManager.h"
#include "services/GPGSManager.h"
#include "ui/HeroGacha.h"
#include "ui/SettingPopups.h"
#include "ui/UILeavingCoin.h"

using namespace Tavrin;

TEST(QuestGauge, EachStepIsAnEqualShareAndAnEmptyBarStillShows) {
    struct Case {
        std::vector<int32_t> steps;
        int32_t progress;
        float fill;
    };
    const Case cases[] = {
        {{10, 20, 30}, 15, 0.5475f},  // (1/3 + 1/3 x 5/10) x 0.905 + 0.095
        {{10, 20, 30}, 0, 0.095f},    // empty
        {{10, 20, 30}, 30, 1.f},      // full at the last step
        {{10, 20, 30}, 45, 1.f},      // past the last step stays full
        {{10, 20, 30}, 10, 1.f / 3 * 0.905f + 0.095f},
        {{10, 30, 60, 100, 150}, 20, (0.2f + 0.2f * 10 / 20) * 0.905f + 0.095f},
        {{}, 5, 0.095f},
    };
    for (const Case& c : cases) EXPECT_NEAR(QuestGaugeFill(c.steps, c.progress), c.fill, 1e-5) << c.progress;
}

TEST(MissionRows, EachTypeShowsAndClaimsByItsOwnRule) {
    using A = StatusAchievementType;
    struct Case {
        A type;
        int32_t P, S, R, C;
        std::string label;
        int32_t reward;
        bool shown, claimable, marker;
    };
    const Case cases[] = {
        {A::Mission, 0, 1, 30, 0, "0/1", 30, true, false, false},
        {A::Mission, 1, 1, 30, 0, "1/1", 30, true, true, false},
        {A::Mission, 1, 1, 30, 1, "", 0, false, false, true},            // claimed once: done
        {A::AccrueMission, 7, 62, 5, 0, "7/62", 35, true, true, false},  // 7 x 5
        {A::AccrueMission, 7, 62, 5, 7, "7/62", 0, false, false, true},  // nothing until P grows
        {A::AccrueMission, 9, 62, 5, 7, "9/62", 10, true, true, false},
        {A::LoopMission, 250, 100, 10, 0, "250/100", 10, true, true, false},
        {A::LoopMission, 250, 100, 10, 2, "250/300", 10, true, false, false},  // two taken of two
        {A::LoopMission, 99, 100, 10, 0, "99/100", 10, true, false, false},
    };
    for (const Case& c : cases) {
        MissionRowState s = ComputeMissionRow(c.type, c.P, c.S, c.R, c.C);
        SCOPED_TRACE(std::string(ZuvFramework::EnumName(c.type)) + " P=" + std::to_string(c.P) +
                     " C=" + std::to_string(c.C));
        EXPECT_EQ(s.progress_label, c.label);
        EXPECT_EQ(s.reward, c.reward);
        EXPECT_EQ(s.button_shown, c.shown);
        EXPECT_EQ(s.claimable, c.claimable);
        EXPECT_EQ(s.claimed_marker, c.marker);
    }
}

TEST(LoopMission, ClaimsAreWholeStepsLessClaimsTakenAndNeverEndless) {
    struct Case {
        int32_t P, S, C, waiting;
    };
    const Case cases[] = {{0, 100, 0, 0},   {100, 100, 0, 1}, {250, 100, 0, 2}, {250, 100, 1, 1},
                          {250, 100, 2, 0}, {250, 100, 5, 0}, {250, 0, 0, 0},   {INT32_MAX, 1, 0, INT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(LoopClaimsAvailable(c.P, c.S, c.C), c.waiting) << c.P << "/" << c.S << " C=" << c.C;
    // Claiming until nothing waits ends after the whole steps reached.
    int32_t claims = 0;
    while (LoopClaimsAvailable(250, 100, claims) > 0 && claims < 100) ++claims;
    EXPECT_EQ(claims, 2);
}

TEST(LeavingGold, CatchUpCountsWholePeriodsAfterTheStoredEndUpToTheCap) {
    struct Case {
        double remain, period;
        int32_t unit, stored, cap, added;
    };
    const Case cases[] = {
        {-150, 60, 1, 0, 10000, 2},      // 150 s after the end, 60 s periods
        {-30, 60, 1, 0, 10000, 0},       // the period that ended at the stored end is dropped
        {10, 60, 1, 0, 10000, 0},        // not over yet
        {-600, 60, 5, 0, 10000, 50},     // ten periods of 5 (the last ends exactly now)
        {-600, 60, 5, 9990, 10000, 10},  // bounded by the cap
        {-600, 60, 5, 10000, 10000, 0},  // at the cap
        {-600, 0, 1, 0, 10000, 0},       // no period: nothing, and no endless loop
        {-600, -5, 1, 0, 10000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeavingCatchUp(c.remain, c.period, c.unit, c.stored, c.cap), c.added)
            << c.remain << " " << c.period;
}

TEST(HeroDraw, GradeRangesRiseWithTheArtifactButNeverCross) {
    struct Case {
        bool premium;
        float bonus;
        int32_t lo, hi;
    };
    const Case cases[] = {{false, 0, 2, 7}, {true, 0, 6, 11},   {false, 3.7f, 5, 7}, {true, 2, 8, 11},
                          {false, 9, 7, 7}, {true, 40, 11, 11}, {false, -3, 2, 7}};
    for (const Case& c : cases) {
        GachaGradeRange r = HeroGachaGrades(c.premium, c.bonus);
        EXPECT_EQ(r.lo, c.lo) << c.premium << " " << c.bonus;
        EXPECT_EQ(r.hi, c.hi) << c.premium << " " << c.bonus;
        EXPECT_LE(r.lo, r.hi);
    }
}

TEST(ContactMail, EscapingWritesSpacesAsPercentTwentyAndKeepsAPlusDistinct) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"Bugs / Contact Us", "Bugs%20%2F%20Contact%20Us"},
                          {"a+b", "a%2Bb"},
                          {"line\nbreak", "line%0Abreak"},
                          {"x&y=z?", "x%26y%3Dz%3F"},
                          {"safe-_.~*", "safe-_.~*"},
                          {"é", "%C3%A9"}};
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeURL(c.in), c.out);
        EXPECT_EQ(EscapeURL(c.in).find('+'), std::string::npos);
    }
}

// Dictionary rows only need their three sort fields; a small world holds them.
class DictionaryOrder : public ::testing::Test {
  protected:
    void SetUp() override { world = std::make_unique<engine::World>(); }
    UIDicCharacterPanel* Row(int idx, bool special, bool open) {
        auto* p = engine::Object::Create("row")->AddComponent<UIDicCharacterPanel>();
        p->my_idx = idx;
        p->is_special = special;
        p->is_opened = open;
        return p;
    }
    std::unique_ptr<engine::World> world;
};

TEST_F(DictionaryOrder, OpenNormalThenOpenSpecialThenClosedNormalThenClosedSpecialAndTiesCompareFalse) {
    std::vector<UIDicCharacterPanel*> rows = {Row(3, false, false), Row(0, true, true),   Row(1, false, true),
                                              Row(2, true, false),  Row(0, false, false), Row(5, false, true),
                                              Row(1, true, true)};
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return SortByGained(*a, *b); });
    std::vector<std::string> got;
    for (auto* r : rows)
        got.push_back((r->is_special ? "S" : "N") + std::to_string(r->my_idx) + (r->is_opened ? "o" : "c"));
    EXPECT_EQ(got, (std::vector<std::string>{"N1o", "N5o", "S0o", "S1o", "N0c", "N3c", "S2c"}));
    // A strict weak ordering: nothing goes before itself, and the order is never both ways.
    for (auto* a : rows) {
        EXPECT_FALSE(SortByGained(*a, *a));
        for (auto* b : rows) EXPECT_FALSE(SortByGained(*a, *b) && SortByGained(*b, *a));
    }
}

TEST(DictionaryNames, SortByNameKeepsTheListOrderPastNinetyNineRows) {
    EXPECT_EQ(DictionaryRowName(0, 2), "UIDicCharacter_00");
    EXPECT_EQ(DictionaryRowName(7, 2), "UIDicCharacter_07");
    EXPECT_EQ(DictionaryRowName(12, 2), "UIDicCharacter_12");
    std::vector<std::string> names;
    for (int i = 0; i < 130; ++i) names.push_back(DictionaryRowName(i, 3));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}
