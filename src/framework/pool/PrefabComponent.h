/*
 * Templates for copying an object and getting back either its PrefabComponent or a chosen
 * component type. The calls narrow down to one path: InstantiateType calls InstantiateObject,
 * which makes the copy, adds the listed types and, if a transform was given, places it last. A
 * failed copy travels back up as null.
 */
#pragma once
// A template that makes copies of itself (the object must be a template: engine::Object::SetBuilder).
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/core/CachedComponent.h"

namespace ZuvFramework {

class PrefabComponent : public CachedComponent {
public:
    // A copy under parent, with AddCachedComponent of each listed type on the copy.
    template <class... Types>
    PrefabComponent* InstantiateObject(engine::Transform* parent) {
        PrefabComponent* copy = MakeCopy(parent);
        // The fold adds the types from left to right in the order listed; with an empty list it
        // does nothing.
        if (copy) (copy->AddCachedComponent<Types>(), ...);
        return copy;
    }
    template <class... Types>
    PrefabComponent* InstantiateObject(engine::Transform* parent, engine::Vector3 local_position,
                                       engine::Vector3 local_euler_angles) {
        // Without a scale argument the copy gets scale one, replacing whatever scale the template
        // had. All three vectors share a type, so swapped arguments still compile: the order is
        // scale, position, angles.
        return InstantiateObject<Types...>(parent, engine::Vector3::one(), local_position,
                                           local_euler_angles);
    }
    template <class... Types>
    PrefabComponent* InstantiateObject(engine::Transform* parent, engine::Vector3 local_scale,
                                       engine::Vector3 local_position, engine::Vector3 local_euler_angles) {
        PrefabComponent* copy = InstantiateObject<Types...>(parent);
        if (copy) Place(copy, local_scale, local_position, local_euler_angles);
        return copy;
    }

    // The copy's cached T.
    template <class T, class... Types>
    T* InstantiateType(engine::Transform* parent) {
        // T is named first and is not added by itself: InstantiateType<A, B>(parent) adds B to the
        // copy and then looks up A.
        PrefabComponent* copy = InstantiateObject<Types...>(parent);
        return copy ? copy->GetCachedComponent<T>() : nullptr;
    }
    template <class T, class... Types>
    T* InstantiateType(engine::Transform* parent, engine::Vector3 local_position,
                       engine::Vector3 local_euler_angles) {
        PrefabComponent* copy = InstantiateObject<Types...>(parent, local_position, local_euler_angles);
        return copy ? copy->GetCachedComponent<T>() : nullptr;
    }
    template <class T, class... Types>
    T* InstantiateType(engine::Transform* parent, engine::Vector3 local_scale, engine::Vector3 local_position,
                       engine::Vector3 local_euler_angles) {
        PrefabComponent* copy =
            InstantiateObject<Types...>(parent, local_scale, local_position, local_euler_angles);
        return copy ? copy->GetCachedComponent<T>() : nullptr;
    }

    // Deactivates the object after the delay (scaled seconds).
    void Disable(float seconds);
    // Destroys the object after the delay.
    void Destroy(float seconds);

private:
    PrefabComponent* MakeCopy(engine::Transform* parent);
    // Static because it acts on the copy, not on the template it is called from.
    static void Place(PrefabComponent* copy, engine::Vector3 scale, engine::Vector3 position,
                      engine::Vector3 euler);
    engine::Routine WaitDisable(float seconds);
};

}  // namespace ZuvFramework
