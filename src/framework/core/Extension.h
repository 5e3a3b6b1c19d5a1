#pragma once
// Small helpers used all over the game: vectors and colours with one part replaced, widget colours,
// template copies and 2D facing.
#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/core/CachedComponent.h"
#include "framework/core/EnumReflection.h"

namespace widgets {
class Widget;
}

namespace ZuvFramework {

TAVRIN_ENUM(StatusColorOption, Color = 0, ColorOnly = 1, AlphaOnly = 2, None = 3)

namespace Extension {

inline engine::Vector2 X(engine::Vector2 v, float x) {
    return {x, v.y};
}
inline engine::Vector2 Y(engine::Vector2 v, float y) {
    return {v.x, y};
}
inline engine::Vector3 X(engine::Vector3 v, float x) {
    return {x, v.y, v.z};
}
inline engine::Vector3 Y(engine::Vector3 v, float y) {
    return {v.x, y, v.z};
}
inline engine::Vector3 Z(engine::Vector3 v, float z) {
    return {v.x, v.y, z};
}
inline engine::Vector2 SetOneValue(engine::Vector2, float value) {
    return {value, value};
}
inline engine::Vector3 SetOneValue(engine::Vector3, float value) {
    return {value, value, value};
}

inline engine::Color Red(engine::Color c, float r) {
    return {r, c.g, c.b, c.a};
}
inline engine::Color Green(engine::Color c, float g) {
    return {c.r, g, c.b, c.a};
}
inline engine::Color Blue(engine::Color c, float b) {
    return {c.r, c.g, b, c.a};
}
inline engine::Color Alpha(engine::Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// On an image widget.
void SetColor(widgets::Widget* w, engine::Color c);
void SetOnlyColor(widgets::Widget* w, engine::Color c);  // alpha kept
void SetAlphaColor(widgets::Widget* w, float alpha);     // colour kept
void SetColorByOption(widgets::Widget* w, StatusColorOption option, float r, float g, float b, float a);

// A copy of a template under parent with local position zero, scale one and no rotation.
engine::Object* InstantiateObject(const engine::Object& tmpl, engine::Transform* parent);
// The same with the given placement, attaching the listed component types to the copy.
template <class... Types>
engine::Object* InstantiateObject(const engine::Object& tmpl, engine::Transform* parent,
                                  engine::Vector3 position, engine::Vector3 scale, engine::Vector3 euler) {
    engine::Object* copy = InstantiateObject(tmpl, parent);
    if (!copy) return nullptr;
    copy->transform()->SetLocalPosition(position);
    copy->transform()->SetLocalScale(scale);
    copy->transform()->SetLocalEulerAngles(euler);
    (copy->AddComponent<Types>(), ...);
    return copy;
}

// Turns own about the screen axis (z) so that it faces target: atan2(dy, dx) in degrees + 90.
void SetEulerAngle2D(engine::Transform* own, const engine::Transform* target);
float EulerAngle2D(engine::Vector3 from, engine::Vector3 to);

}  // namespace Extension
}  // namespace ZuvFramework
