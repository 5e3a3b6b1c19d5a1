#pragma once
// Base of every pooled object: knows its kind and look name, parks itself in the pool and wakes up
// for a new life.
#include <string>

#include "framework/core/EnumReflection.h"
#include "framework/pool/PrefabComponent.h"

namespace ZuvFramework {

TAVRIN_ENUM(Status_PoolingObjectType, None = 0, PlayerObject = 1, MonsterObject = 2, BossObject = 3,
            BulletObject = 4, RoundObject = 5, BossAIObject = 6, MonsterSpawner = 7, DropItemObject = 8,
            DropItemObjectUI = 9, DamageObject = 10, AlertObject = 11, TranscendenceObjectNormal = 12,
            TranscendenceObjectSpecial = 13, CommonEffectObject = 14, ChestObject = 15)

class PooledObjectBase : public PrefabComponent {
public:
    Status_PoolingObjectType e_Status_PoolingObjectType = Status_PoolingObjectType::None;
    std::string res_name;

    bool Is_pooled() const { return is_pooled; }
    void Is_pooled(bool v) { is_pooled = v; }
    bool Is_inited() const { return is_inited; }
    void Is_inited(bool v) { is_inited = v; }

    // First call (or force): remember kind and name, then wake up. A reused object is left alone.
    void Created(Status_PoolingObjectType kind, const std::string& name, bool force);
    // Activate, not parked, OnCreated.
    void Unpooled();
    // Park in the pool under kind and name, inactive.
    virtual void PoolingObject();
    // Reset for a new life; empty here.
    virtual void OnCreated() {}

protected:
    bool is_pooled = false;
    bool is_inited = false;

private:
    friend class ObjectPoolingManager;
    bool in_pool_queue_ = false;  // waiting in a pool queue (parking twice would hand it out twice)
};

}  // namespace ZuvFramework
