#pragma once
// A hero's battle values in the battle's terms: a thin form of ReturnHeroStats (roster/HeroStats.h),
// the one computation that both the battle and the upgrade preview read, so the two never disagree.
#include <cstdint>

#include "tables/TableEnums.h"

namespace Tavrin {

struct HeroBattleStats {
    float attack = 0;
    float attack_speed = 0;  // seconds between attacks
    float max_health = 0;
    float critical = 0;  // percent
    float critical_damage_rate = 0;
};

// grade: the row of the character status table (special table for a special hero). special_count:
// special heroes in the battle party. Rows or record entries that are missing count as zero.
HeroBattleStats ReturnHeroBattleStats(int32_t grade, bool is_special, StatusJob job, int32_t special_count);

}  // namespace Tavrin
