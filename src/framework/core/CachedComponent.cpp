/*
 * Finds a component by runtime type, using the cached entry while its reference is alive and
 * otherwise scanning the object's component list.
 */
#include "framework/core/CachedComponent.h"

namespace ZuvFramework {

engine::Component* CachedComponent::GetCachedComponent(std::type_index type) {
    auto it = dic_cached_components.find(type);
    if (it != dic_cached_components.end() && it->second) return it->second.get();
    engine::Component* found = nullptr;
    // The typeid must match exactly, so a derived component is passed over.
    for (const auto& c : CachedGameObject()->components())
        if (std::type_index(typeid(*c)) == type) {
            found = c.get();
            break;
        }
    dic_cached_components[type] = engine::Ref<engine::Component>(found);
    return found;
}

}  // namespace ZuvFramework
