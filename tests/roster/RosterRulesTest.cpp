// The roster's draws: grade of a created hero, the jump of a merge, the special-hero bonus row.
#include <gtest/gtest.h>

#include <map>

#include "roster/RosterCommon.h"
#include "roster/RosterRules.h"

namespace {

using Tavrin::StatusArtifactType;
using namespace Tavrin::roster;

// The returned lambda keeps its own copy of the map, so it stays usable after the caller's
// temporary is gone. An artifact type that is not listed reads as 0, so a test names just the
// bonuses it cares about.
BonusOf Bonuses(std::map<StatusArtifactType, float> values) {
    return [values](StatusArtifactType k) {
        auto it = values.find(k);
        return it == values.end() ? 0.f : it->second;
    };
}

// The draw 0 is the sharp case: with all bonuses at 0, a rule that accepted a number equal to its
// threshold would hand out a grade here.
TEST(CreatedGrade, WithoutBonusesEveryHeroIsGradeZero) {
    for (float r : {0.f, 0.5f, 50.f, 100.f}) EXPECT_EQ(CreatedGrade(r, 40, Bonuses({})), 0) << r;
}

TEST(CreatedGrade, ThresholdsAreTriedFromTheTopWithOneNumber) {
    // Prob_n guards grade n + 1 and the values are upper bounds, not shares: 10, 30, 50 and 70
    // give grade 4 below 10, grade 3 from 10 up to 30, and so on. Grade 3 therefore has 20 points
    // of width, not 30.
    const auto b = Bonuses({{StatusArtifactType::Base_Create_Prob_3, 10}, {StatusArtifactType::Base_Create_Prob_2, 30},
                            {StatusArtifactType::Base_Create_Prob_1, 50}, {StatusArtifactType::Base_Create_Prob_0, 70}});
    struct Case {
        float r;
        int h, want;
    };
    // The first two lines use a highest grade of 5, which leaves the cap idle, and step over each
    // threshold. In the last line a draw of 5 passes every threshold and would be grade 4, but a
    // highest grade of 2 brings it down to 2.
    const Case cases[] = {{0, 5, 4},    {9.99f, 5, 4}, {10, 5, 3},  {29.9f, 5, 3}, {30, 5, 2}, {49.9f, 5, 2},
                          {50, 5, 1},   {69.9f, 5, 1}, {70, 5, 0},  {100, 5, 0},
                          // the highest grade reached caps the draw
                          {0, 2, 2},    {5, 2, 2},     {0, 3, 3},   {0, 1, 1},     {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(CreatedGrade(c.r, c.h, b), c.want) << "r " << c.r << " h " << c.h;
}

TEST(UpgradeJump, NeedsTheHighestGradeAboveTheTarget) {
    // All three bonuses are 100, so a draw of 50 passes each and the highest grade alone decides.
    // The new grade may equal the highest: 2 + 3 = 5 and 2 + 4 = 6 pass, while 2 + 2 = 4 is too
    // much for a highest of 3.
    const auto b = Bonuses({{StatusArtifactType::UpGrade_Hero_Prob_4, 100}, {StatusArtifactType::UpGrade_Hero_Prob_3, 100},
                            {StatusArtifactType::UpGrade_Hero_Prob_2, 100}});
    EXPECT_EQ(UpgradeJump(50, 2, 5, b), 3) << "highest 5 lets a grade-2 pair climb at most 3";
    EXPECT_EQ(UpgradeJump(50, 2, 6, b), 4);
    EXPECT_EQ(UpgradeJump(50, 2, 3, b), 1);
    // A jump of 1 is the floor and is not capped, even for 0 + 1 above a highest grade of 0.
    EXPECT_EQ(UpgradeJump(50, 0, 0, Bonuses({})), 1);
}

TEST(UpgradeJump, ANumberAtTheBonusIsNotBelowIt) {
    // The larger jumps read a bonus of 0 and a highest grade of 10 leaves room, so only the
    // comparison with 20 is tested.
    const auto b = Bonuses({{StatusArtifactType::UpGrade_Hero_Prob_2, 20}});
    EXPECT_EQ(UpgradeJump(19.9f, 0, 10, b), 2);
    EXPECT_EQ(UpgradeJump(20, 0, 10, b), 1);
}

TEST(SpecialAppearanceBonus, FourGradesPerRowAndTheLastRowAboveEleven) {
    struct Case {
        int grade;
        StatusArtifactType want;
    };
    // The row is the grade divided by 4, held at 2: 7 / 4 = 1, 11 / 4 = 2, and 12 / 4 = 3 falls
    // back to 2.
    const Case cases[] = {{0, StatusArtifactType::Special_Appearance_Prob_0},  {3, StatusArtifactType::Special_Appearance_Prob_0},
                          {4, StatusArtifactType::Special_Appearance_Prob_1},  {7, StatusArtifactType::Special_Appearance_Prob_1},
                          {8, StatusArtifactType::Special_Appearance_Prob_2},  {11, StatusArtifactType::Special_Appearance_Prob_2},
                          {12, StatusArtifactType::Special_Appearance_Prob_2}, {48, StatusArtifactType::Special_Appearance_Prob_2},
                          {200, StatusArtifactType::Special_Appearance_Prob_2}};
    for (const Case& c : cases) EXPECT_EQ(SpecialAppearanceBonus(c.grade), c.want) << c.grade;
}

TEST(FormatText, ReplacesNumberedPlaceholdersAndLeavesTheRest) {
    EXPECT_EQ(FormatText("{0}/{1}", {"3", "20"}), "3/20");
    EXPECT_EQ(FormatText("Up [ffcc00]{0} grades[-]!", {"2"}), "Up [ffcc00]2 grades[-]!");
    // Arguments are picked by number, not by order, and {2} stays as written because there are
    // only two.
    EXPECT_EQ(FormatText("{1} {0} {2}", {"a", "b"}), "b a {2}");
    EXPECT_EQ(FormatText("{x} { } {", {"a"}), "{x} { } {");
}

}  // namespace
