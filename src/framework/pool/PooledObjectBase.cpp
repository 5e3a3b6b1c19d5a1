/*
 * Moves objects between active use and waiting queues sorted by kind and name. PoolingObject files
 * an object with the manager and switches it off; ReturnLoadResources takes the longest-waiting
 * one of that name, reparents it and wakes it through Unpooled. While it waits, an object hangs
 * under the manager's own transform, and in_pool_queue_ tells that it already sits in a queue.
 */
#include "framework/pool/PooledObjectBase.h"

#include "framework/pool/ObjectPoolingManager.h"

namespace ZuvFramework {

void PooledObjectBase::Created(Status_PoolingObjectType kind, const std::string& name, bool force) {
    // A repeat call without force changes neither kind nor name, so the object keeps the queue it
    // will be parked in.
    if (is_inited && !force) return;
    is_inited = true;
    e_Status_PoolingObjectType = kind;
    res_name = name;
    Unpooled();
}

void PooledObjectBase::Unpooled() {
    // A new life: whoever held a Handle to the parked object no longer reaches it.
    if (is_pooled) CachedGameObject()->NextGeneration();
    CachedGameObject()->SetActive(true);
    is_pooled = false;
    // Runs last, so an override sees an active object that no longer counts as pooled.
    OnCreated();
}

void PooledObjectBase::PoolingObject() {
    // Its owners' Handles read as gone from now on (the pool's own Refs still reach it).
    if (!is_pooled) CachedGameObject()->NextGeneration();
    if (ObjectPoolingManager* pool = ObjectPoolingManager::Instance())
        pool->RegistPooledObject(e_Status_PoolingObjectType, res_name, this);
    else
        engine::Log::Error("No object pool in the scene; {} is only switched off", res_name);
    CachedGameObject()->SetActive(false);
    is_pooled = true;
}

ObjectPoolingManager::PoolMap& ObjectPoolingManager::ReturnDictionaryByType(Status_PoolingObjectType kind) {
    switch (kind) {
        case Status_PoolingObjectType::MonsterObject:
            return dic_monster_obj_pooled;
        case Status_PoolingObjectType::BossObject:
            return dic_boss_obj_pooled;
        // The remaining kinds share one map, so a BulletObject and a DropItemObject of the same
        // name wait in the same queue.
        default:
            return dic_obj_pooled;
    }
}

bool ObjectPoolingManager::IsExistPooledObject(Status_PoolingObjectType kind, const std::string& name) {
    PoolMap& map = ReturnDictionaryByType(kind);
    auto it = map.find(name);
    // A queue emptied by earlier takes stays in the map, so finding the name is not enough.
    return it != map.end() && !it->second.empty();
}

void ObjectPoolingManager::RegistPooledObject(Status_PoolingObjectType kind, const std::string& name,
                                              PooledObjectBase* object) {
    if (!object) return;
    // Parking an object twice would hand it out twice.
    if (object->in_pool_queue_) return;
    object->in_pool_queue_ = true;
    ReturnDictionaryByType(kind)[name].emplace_back(object);
    object->CachedTransform()->SetParent(transform(), false);
}

PooledObjectBase* ObjectPoolingManager::ReturnLoadResources(Status_PoolingObjectType kind,
                                                            const std::string& name,
                                                            engine::Transform* parent) {
    PoolMap& map = ReturnDictionaryByType(kind);
    auto it = map.find(name);
    if (it == map.end() || it->second.empty()) return nullptr;
    PooledObjectBase* obj = it->second.front().get();
    it->second.pop_front();
    if (!obj) return nullptr;
    // Cleared before Unpooled, so an OnCreated that parks the object again can enter the queue.
    obj->in_pool_queue_ = false;
    obj->CachedTransform()->SetParent(parent ? parent : transform(), false);
    obj->Unpooled();
    return obj;
}

}  // namespace ZuvFramework
