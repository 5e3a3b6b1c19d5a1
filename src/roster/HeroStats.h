#pragma once
// A hero grade's strength: the one computation behind the upgrade panels' preview and a hero's battle
// values, so what the panel promises is what the battle gives.
//
//   const HeroStats s = ReturnHeroStats(grade, is_special, ReturnHeroBattleLevel(grade, is_special),
//                                       GameManager::Instance()->Special_hero_count());
//
// The battle level of a normal grade is its level + evolutions x upgrade_added_level + transcendence;
// of a special grade its level + transcendence.
#include <cstdint>
#include <optional>

#include "tables/TableEnums.h"

namespace Tavrin {

struct HeroStats {
    float attack = 0;
    float attack_speed = 0;  // seconds between attacks
    float health = 0;
    float critical = 0;  // percent chance
    float critical_damage_rate = 0;
    bool is_healer = false;
};

int32_t ReturnHeroBattleLevel(int32_t grade, bool is_special);
// job: the hero's own job when known (a hero in battle); else the grade's character's.
HeroStats ReturnHeroStats(int32_t grade, bool is_special, int32_t level, int32_t special_hero_count,
                          std::optional<StatusJob> job = std::nullopt);
// What a healer's heal is shown as in the upgrade panel: its attack less the heal factor.
float ReturnHealerRecovery(float attack);

// Upgrade prices of a grade at a level value, as charged (whole units): the table's price x (v + 1)
// less the enchant discount artifact.
int32_t ReturnHeroLevelPrice(int32_t grade, bool is_special, int32_t level);
int32_t ReturnHeroTranscendencePrice(int32_t grade, bool is_special, int32_t transcendence_level);
// The discount applied to a base amount: floor(base x (1 - discount %)), robust to float steps.
int32_t ApplyEnchantDiscount(int64_t base, float discount_percent);

}  // namespace Tavrin
