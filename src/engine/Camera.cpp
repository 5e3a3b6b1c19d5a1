/*
 * Maps between world, screen and viewport coordinates and draws what each camera sees. Enabled
 * cameras sit in a shared list, from which main picks one and RenderAll draws those of one world,
 * lowest depth first. Render gathers the visible renderers, sorts them back to front and lets each
 * draw itself through the camera into the canvas.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace engine {
namespace {
std::vector<Camera*>& List() {
    static std::vector<Camera*> v;
    return v;
}
struct DrawItem {
    int layer, order;
    float z;
    uint64_t serial;
    Renderer* r;
};
}  // namespace

const std::vector<Camera*>& Camera::All() {
    return List();
}

Camera::~Camera() {
    std::erase(List(), this);
}

void Camera::OnEnable() {
    // The flag keeps a repeated enable from listing the camera twice, which would draw it twice.
    if (!listed_) List().push_back(this);
    listed_ = true;
}

void Camera::OnDisable() {
    std::erase(List(), this);
    listed_ = false;
}

Rect Camera::pixelRect() const {
    const Vector2 ref = Render::ReferenceSize();
    return {rect_.x * ref.x, rect_.y * ref.y, rect_.w * ref.x, rect_.h * ref.y};
}

float Camera::PixelsPerUnit() const {
    // A viewport 720 pixels high with a half height of 5 units gives 720 / 10 = 72 pixels per
    // unit.
    return pixelRect().h / (2.f * orthographicSize_);
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    const Rect pr = pixelRect();
    const Vector3 c = transform()->position();
    const float k = PixelsPerUnit();
    // z is subtracted because screen y grows downwards. With a 1280x720 viewport, 72 pixels per
    // unit and the camera at (0, 10, 0), the point (1, 0, 2) lands at (712, 216) with distance 10.
    // ScreenToWorldPoint inverts each term, so both must change together.
    return {pr.x + pr.w * 0.5f + (w.x - c.x) * k, pr.y + pr.h * 0.5f - (w.z - c.z) * k, c.y - w.y};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    const Rect pr = pixelRect();
    const Vector3 c = transform()->position();
    const float k = PixelsPerUnit();
    return {c.x + (s.x - pr.x - pr.w * 0.5f) / k, c.y - s.z, c.z - (s.y - pr.y - pr.h * 0.5f) / k};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect pr = pixelRect();
    return {(s.x - pr.x) / pr.w, (s.y - pr.y) / pr.h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect pr = pixelRect();
    return {pr.x + v.x * pr.w, pr.y + v.y * pr.h, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    return ScreenToViewportPoint(WorldToScreenPoint(w));
}
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : List()) {
        if (!c->isActiveAndEnabled()) continue;
        // The first tagged camera wins whatever its depth; without one, equal depths keep the
        // camera enabled first.
        if (c->gameObject()->tag == "MainCamera") return c;
        if (!best || c->depth_ < best->depth_) best = c;
    }
    return best;
}

void Camera::Render(Canvas& canvas) {
    // Shared by all cameras and walked while drawing, so a Renderer's Draw must not call Render
    // itself.
    static std::vector<DrawItem> items;  // reused: no allocation per frame once grown
    items.clear();
    World* w = gameObject()->world();
    for (Renderer* r : Renderer::All()) {
        Object* o = r->gameObject();
        if (!o || o->world() != w || !Sees(*o)) continue;
        items.push_back({r->sortingLayer_, r->sortingOrder_, o->transform()->position().z, r->serial_, r});
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // Within one layer and order, larger z (higher on the screen) is drawn first, so things
        // further down cover it. The serial settles ties, as std::sort does not preserve the order
        // of equals.
        if (a.z != b.z) return a.z > b.z;
        return a.serial < b.serial;
    });
    const Rect pr = pixelRect();
    if (clear_) canvas.FillRect(pr, {background_.r, background_.g, background_.b, 1});
    // A viewport filling the whole frame needs no clip.
    const bool clip = pr.x > 0 || pr.y > 0 || rect_.w < 1 || rect_.h < 1;
    if (clip) canvas.PushClip(pr);
    for (auto& it : items) it.r->Draw(canvas, *this);
    if (clip) canvas.PopClip();
}

void Camera::RenderAll(World& world, Canvas& canvas) {
    static std::vector<Camera*> cams;
    cams.clear();
    for (Camera* c : List())
        if (c->gameObject()->world() == &world && c->isActiveAndEnabled()) cams.push_back(c);
    // Stable, so that cameras of equal depth draw in the order they were enabled.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
    for (Camera* c : cams) c->Render(canvas);
}

}  // namespace engine
