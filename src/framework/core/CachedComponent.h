#pragma once
// Base of every spawned object: remembers its own object, its transform and the components it has
// looked up, so hot paths do not search again.
#include <typeindex>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace ZuvFramework {

class CachedComponent : public engine::Component {
public:
    engine::Object* CachedGameObject() {
        if (!cached_object_) cached_object_ = gameObject();
        return cached_object_;
    }
    engine::Transform* CachedTransform() {
        if (!cached_transform_) cached_transform_ = transform();
        return cached_transform_;
    }

    // The map's entry if it is still alive; otherwise the first T on the own object, stored (also when
    // there is none, so a later miss costs one more look-up only while it stays missing).
    template <class T>
    T* GetCachedComponent() {
        const std::type_index type(typeid(T));
        auto it = dic_cached_components.find(type);
        if (it != dic_cached_components.end() && it->second) return Checked<T>(it->second.get());
        T* found = CachedGameObject()->GetComponent<T>();
        dic_cached_components[type] = engine::Ref<engine::Component>(found);
        return found;
    }

    // Attaches a new T, then answers as GetCachedComponent: an entry already cached, or the first T on
    // the object (an earlier T wins over the new one).
    template <class T>
    T* AddCachedComponent() {
        CachedGameObject()->AddComponent<T>();
        return GetCachedComponent<T>();
    }

    // Type-erased form for an exact type.
    engine::Component* GetCachedComponent(std::type_index type);

protected:
    std::unordered_map<std::type_index, engine::Ref<engine::Component>> dic_cached_components;

private:
    template <class T>
    static T* Checked(engine::Component* c) {
        if (!c) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (!t) engine::Log::Error("Cached component is not of the asked type");
        return t;
    }
    engine::Object* cached_object_ = nullptr;
    engine::Transform* cached_transform_ = nullptr;
};

}  // namespace ZuvFramework
