#pragma once
// The roster's draws as plain functions of the random number, the highest grade reached and the
// bonus values, so each threshold can be checked on its own.
#include <cstdint>
#include <functional>

#include "tables/TableEnums.h"

namespace Tavrin::roster {

using BonusOf = std::function<float(StatusArtifactType)>;

// The grade of a new hero from the creation button: r in 0..100, h the highest grade reached.
int32_t CreatedGrade(float r, int32_t h, const BonusOf& bonus);
// How many grades a normal merge of this grade climbs (1 to 4).
int32_t UpgradeJump(float r, int32_t grade, int32_t h, const BonusOf& bonus);
// The bonus that raises the chance of a special hero for a pair of this grade: one row per four
// grades up to grade 11; every higher grade keeps the last row.
StatusArtifactType SpecialAppearanceBonus(int32_t grade);

}  // namespace Tavrin::roster
