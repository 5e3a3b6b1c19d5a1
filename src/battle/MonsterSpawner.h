#pragma once
// Scene markers of a battlefield: the spawn points of a floor layout, the hero formations, and the
// aiming points that boss behaviour uses.
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/core/EnumReflection.h"
#include "framework/pool/PooledObjectBase.h"

namespace Tavrin {

TAVRIN_ENUM(MonsterType, A = 0, B = 1, C = 2, Boss = 3)

class MonsterSpawnPoint : public engine::Component {
public:
    MonsterType e_MonsterType = MonsterType::A;  // scene
};

class BossSpawnPoint : public MonsterSpawnPoint {};

class MonsterSpawner : public ZuvFramework::PooledObjectBase {
public:
    std::vector<MonsterSpawnPoint*> arr_MonsterSpawnPoint;
    BossSpawnPoint* boss_MonsterSpawnPoint = nullptr;  // scene
    // The spawn points in hierarchy order (found among the active children on first read).
    const std::vector<MonsterSpawnPoint*>& Arr_MonsterSpawnPoint();

protected:
    void Start() override;
};

class PlayerFormation : public engine::Component {
public:
    std::vector<engine::Transform*> arr_t_formation;  // scene
    const std::vector<engine::Transform*>& Arr_t_formation() const { return arr_t_formation; }
};

class RushPoint : public engine::Component {
public:
    std::vector<engine::Transform*> list_t_rush_point;  // scene
    // A point other than the one in num (stored back in num); the list needs two points at least.
    engine::Vector3 ReturnRushPoint(int& num) const;
};

class GroundSkillPoint : public engine::Component {
public:
    std::vector<engine::Transform*> list_t_ground_skill_point;  // scene
    engine::Vector3 ReturnRandomGroundSkillPoint() const;
};

}  // namespace Tavrin
