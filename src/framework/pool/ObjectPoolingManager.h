#pragma once
// The parked objects: first-in-first-out queues by template name, one map for monsters, one for
// bosses, one for every other kind.
#include <deque>
#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/pool/PooledObjectBase.h"

namespace ZuvFramework {

class ObjectPoolingManager : public SingletoneMonoClass<ObjectPoolingManager> {
public:
    using Queue = std::deque<engine::Ref<PooledObjectBase>>;
    using PoolMap = std::map<std::string, Queue>;

    PoolMap& ReturnDictionaryByType(Status_PoolingObjectType kind);
    bool IsExistPooledObject(Status_PoolingObjectType kind, const std::string& name);
    void RegistPooledObject(Status_PoolingObjectType kind, const std::string& name, PooledObjectBase* object);
    // Dequeues the longest-parked object, moves it under parent (this manager's node when null) and
    // wakes it; null when the queue is empty or its front was destroyed meanwhile.
    PooledObjectBase* ReturnLoadResources(Status_PoolingObjectType kind, const std::string& name,
                                          engine::Transform* parent = nullptr);
    template <class T>
    T* ReturnComponent(Status_PoolingObjectType kind, const std::string& name, engine::Transform* parent) {
        PooledObjectBase* obj = ReturnLoadResources(kind, name, parent);
        if (!obj) return nullptr;
        T* t = obj->GetCachedComponent<T>();
        if (!t) engine::Log::Warning("Generic Type Component is null");
        return t;
    }

    PoolMap dic_obj_pooled;
    PoolMap dic_monster_obj_pooled;
    PoolMap dic_boss_obj_pooled;
};

}  // namespace ZuvFramework
