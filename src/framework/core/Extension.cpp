/*
 * Applies colours, placement and 2D rotation to widgets and objects. The colour setters ignore a
 * null widget, and SetColorByOption only picks which of them runs. InstantiateObject gives the
 * copy a neutral local placement, which the header's longer overload then overwrites.
 */
#include "framework/core/Extension.h"

#include <cmath>

#include "widgets/Widget.h"

namespace ZuvFramework::Extension {

void SetColor(widgets::Widget* w, engine::Color c) {
    if (w) w->color = c;
}
void SetOnlyColor(widgets::Widget* w, engine::Color c) {
    if (w) w->color = {c.r, c.g, c.b, w->color.a};
}
void SetAlphaColor(widgets::Widget* w, float alpha) {
    if (w) w->color.a = alpha;
}
void SetColorByOption(widgets::Widget* w, StatusColorOption option, float r, float g, float b, float a) {
    switch (option) {
        case StatusColorOption::Color:
            SetColor(w, {r, g, b, a});
            break;
        case StatusColorOption::ColorOnly:
            SetOnlyColor(w, {r, g, b, a});
            break;
        // Only a is used here; r, g and b are ignored.
        case StatusColorOption::AlphaOnly:
            SetAlphaColor(w, a);
            break;
        case StatusColorOption::None:
            break;
    }
}

engine::Object* InstantiateObject(const engine::Object& tmpl, engine::Transform* parent) {
    engine::Object* copy = engine::Object::Instantiate(tmpl, parent);
    if (!copy) return nullptr;
    copy->transform()->SetLocalPosition(engine::Vector3::zero());
    copy->transform()->SetLocalScale(engine::Vector3::one());
    copy->transform()->SetLocalRotation(engine::Quaternion::identity());
    return copy;
}

float EulerAngle2D(engine::Vector3 from, engine::Vector3 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    // For a target straight to the right atan2 gives 0, so the result is 90; for one straight
    // below it gives -90 + 90 = 0, the unrotated pose.
    return std::atan2(dy, dx) * engine::Mathf::Rad2Deg + 90.f;
}

void SetEulerAngle2D(engine::Transform* own, const engine::Transform* target) {
    if (!own || !target) return;
    own->SetEulerAngles({0, 0, EulerAngle2D(own->position(), target->position())});
}

}  // namespace ZuvFramework::Extension
