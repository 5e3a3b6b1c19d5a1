/*
 * Copies a template's object, finds the matching component on the copy, and places, hides or
 * destroys objects.
 */
#include "framework/pool/PrefabComponent.h"

#include <typeinfo>

#include "engine/Log.h"

namespace ZuvFramework {

PrefabComponent* PrefabComponent::MakeCopy(engine::Transform* parent) {
    engine::Object* copy = engine::Object::Instantiate(*gameObject(), parent);
    if (!copy) return nullptr;
    // The copy's component of this very kind (a hero template yields the copy's hero component).
    for (const auto& c : copy->components())
        if (typeid(*c) == typeid(*this)) return static_cast<PrefabComponent*>(c.get());
    // Reached when no component has exactly the template's type; the result may then be a
    // different subclass of PrefabComponent, so callers must not assume the template's own type.
    if (auto* p = copy->GetComponent<PrefabComponent>()) return p;
    engine::Log::Error("Template {} made a copy without its template component", gameObject()->name);
    return nullptr;
}

// Sets local values, so they are relative to the parent given at copying. The copy must not be
// null; InstantiateObject checks that before calling.
void PrefabComponent::Place(PrefabComponent* copy, engine::Vector3 scale, engine::Vector3 position,
                            engine::Vector3 euler) {
    engine::Transform* t = copy->CachedTransform();
    t->SetLocalScale(scale);
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(euler);
}

engine::Routine PrefabComponent::WaitDisable(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    CachedGameObject()->SetActive(false);
}

void PrefabComponent::Disable(float seconds) {
    engine::StartRoutine(*this, WaitDisable(seconds));
}

void PrefabComponent::Destroy(float seconds) {
    engine::Object::Destroy(CachedGameObject(), seconds);
}

}  // namespace ZuvFramework
