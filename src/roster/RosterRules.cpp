/*
 * Turns one random number into a grade or a climb by testing it against artifact values, from the
 * highest result down to a fallback.
 */
#include "roster/RosterRules.h"

#include <algorithm>

namespace Tavrin::roster {

namespace {
struct Step {
    int32_t result;
    StatusArtifactType kind;
};
}  // namespace

int32_t CreatedGrade(float r, int32_t h, const BonusOf& bonus) {
    static constexpr Step steps[] = {{4, StatusArtifactType::Base_Create_Prob_3},
                                     {3, StatusArtifactType::Base_Create_Prob_2},
                                     {2, StatusArtifactType::Base_Create_Prob_1},
                                     {1, StatusArtifactType::Base_Create_Prob_0}};
    // The same r meets the rows in turn and the first pass wins: with h at 3 the first row is
    // skipped, and r 5 against a value of 10 returns 3.
    for (const Step& s : steps)
        if (h >= s.result && r < bonus(s.kind)) return s.result;
    return 0;
}

int32_t UpgradeJump(float r, int32_t grade, int32_t h, const BonusOf& bonus) {
    static constexpr Step steps[] = {{4, StatusArtifactType::UpGrade_Hero_Prob_4},
                                     {3, StatusArtifactType::UpGrade_Hero_Prob_3},
                                     {2, StatusArtifactType::UpGrade_Hero_Prob_2}};
    for (const Step& s : steps)
        if (h >= grade + s.result && r < bonus(s.kind)) return s.result;
    return 1;
}

StatusArtifactType SpecialAppearanceBonus(int32_t grade) {
    // Grade 7 gives step 1, and grade 12 is held at 2. The three enum rows must stay consecutive.
    const int32_t step = std::clamp(grade / 4, 0, 2);
    return static_cast<StatusArtifactType>(
        static_cast<int32_t>(StatusArtifactType::Special_Appearance_Prob_0) + step);
}

}  // namespace Tavrin::roster
