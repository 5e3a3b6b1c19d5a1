#pragma once
// A fast stand-in for a dungeon floor's fight, built from the battle's own values: heroes take their
// numbers from ReturnHeroBattleStats (the same call PlayerObject::SetStatus makes), monsters from the
// floor's row, its slot rates and its spawner layout (as SpawnFloorMonsters reads them), hits follow
// the hit rule (critical chance counted the way IsCritical counts it, damage taken lowered by the
// armour and race artifacts as ReduceDamage does), healers restore 5 % of everyone's health per swing.
//
// What it leaves out: walking (a fixed engage delay per attack kind stands in for it), bullets in
// flight, area hits beyond the target, touch buffs and rebirth. tests/balance checks it against real
// headless fights; docs/balance.md says where the two differ.
#include <cstdint>
#include <vector>

#include "battle/CharacterObjectBase.h"  // StatusAttackType
#include "tables/TableEnums.h"

namespace Tavrin::balance {

struct ModelHero {
    float attack = 0;
    float interval = 1;  // seconds between attacks
    float health = 0;
    float crit_chance = 0;  // 0..1
    float crit_rate = 1;
    float reduce_own = 0;  // 0..1, armour artifact
    float reduce_satan = 0, reduce_dragon = 0;
    StatusAttackType kind = StatusAttackType::Melee;
    bool special = false;
};

struct ModelMonster {
    float attack = 0;
    float interval = 1;
    float health = 0;
    bool ranged = false;
    StatusRace race = StatusRace::None;
    int32_t gold = 0;  // paid per kill, with the coin artifact
};

struct FloorOutcome {
    bool cleared = false;
    float seconds = 0;  // fighting time, from the first step to the last fall
    int32_t kills = 0;
    int64_t gold = 0;
};

struct ModelTiming {
    // Seconds from the fight's start to a unit's first swing: walking up for melee, a shorter wait
    // for those who shoot from where they stand. Measured against real fights (tests/balance).
    float melee_engage = 3.7f;
    float range_engage = 3.3f;
    float monster_engage = 3.0f;
    // When its target falls, a hero walks to the next one before it swings again.
    float melee_retarget = 1.2f;
    float range_retarget = 0.6f;
    // A fight with no end (neither side can hurt the other) counts as lost after this long.
    float give_up = 180.f;
    // Outside the fight, each floor costs the pause before it and the fade to the next.
    float floor_overhead = 1.9f;
};

// The battle party as the game would field it now (GameManager::list_battle_PlayerObject).
std::vector<ModelHero> PartyFromField();
// The monsters of a floor (0-based), one per spawn point. Empty when the tables lack the floor.
std::vector<ModelMonster> FloorMonsters(int32_t floor);
// Fights a floor out: heroes and monsters swing on their own clocks until one side has fallen.
FloorOutcome Fight(const std::vector<ModelHero>& party, const std::vector<ModelMonster>& monsters,
                   const ModelTiming& timing = {});

}  // namespace Tavrin::balance
