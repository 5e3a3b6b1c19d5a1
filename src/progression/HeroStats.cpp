#include "progression/HeroStats.h"

#include "roster/HeroStats.h"

namespace Tavrin {

// The battle's form of the one hero-stat computation (roster/HeroStats.h), at the grade's battle level.
HeroBattleStats ReturnHeroBattleStats(int32_t g, bool is_special, StatusJob job, int32_t special_count) {
    const HeroStats s =
        ReturnHeroStats(g, is_special, ReturnHeroBattleLevel(g, is_special), special_count, job);
    HeroBattleStats out;
    out.attack = s.attack;
    out.attack_speed = s.attack_speed;
    out.max_health = s.health;
    out.critical = s.critical;
    out.critical_damage_rate = s.critical_damage_rate;
    return out;
}

}  // namespace Tavrin
