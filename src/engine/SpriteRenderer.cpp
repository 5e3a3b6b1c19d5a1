/*
 * Keeps the list of enabled renderers and draws sprites through a camera. Each renderer remembers
 * its slot, which lets it leave the list without a search when disabled or destroyed.
 */
#include "engine/SpriteRenderer.h"

#include <cmath>

#include "engine/Camera.h"

namespace engine {
namespace {
std::vector<Renderer*>& List() {
    static std::vector<Renderer*> v;
    return v;
}
uint64_t g_serial = 0;
}  // namespace

const std::vector<Renderer*>& Renderer::All() {
    return List();
}

Renderer::~Renderer() {
    Unlist();
}

void Renderer::OnEnable() {
    if (listed_ >= 0) return;
    listed_ = static_cast<int>(List().size());
    // Unlist reorders the list, so registration order is kept in this number, renewed at each
    // enabling.
    serial_ = ++g_serial;
    List().push_back(this);
}

void Renderer::OnDisable() {
    Unlist();
}

void Renderer::Unlist() {
    if (listed_ < 0) return;
    auto& l = List();
    const size_t i = static_cast<size_t>(listed_);
    // The last entry fills the gap and learns its new slot: removing A from [A, B, C] leaves [C,
    // B].
    if (i + 1 != l.size()) {
        l[i] = l.back();
        l[i]->listed_ = listed_;
    }
    l.pop_back();
    listed_ = -1;
}

bool SpriteRenderer::ScreenRect(const Camera& cam, Rect& out) const {
    if (!sprite_ || sprite_->w <= 0 || sprite_->h <= 0) return false;
    const Transform* t = transform();
    const Vector3 p = cam.WorldToScreenPoint(t->position());
    const Vector3 sc = t->lossyScale();
    // Screen pixels per sprite pixel: 50 pixels per unit at ppu 100 gives 0.5, so a sprite 64 wide
    // covers 32 at scale 1.
    const float k = cam.PixelsPerUnit() / (sprite_->ppu > 0 ? sprite_->ppu : 100.f);
    const float sx = std::fabs(sc.x) * k, sy = std::fabs(sc.y) * k;
    if (sx <= 0 || sy <= 0) return false;
    // A negative x scale mirrors too, so together with flipX_ the two cancel out.
    const bool flip = flipX_ != (sc.x < 0);
    // Mirroring moves the pivot: 16 of 64 becomes 48.
    const float px = flip ? sprite_->w - sprite_->pivotX : sprite_->pivotX;
    out = {p.x - px * sx, p.y - sprite_->pivotY * sy, sprite_->w * sx, sprite_->h * sy};
    return true;
}

void SpriteRenderer::Draw(Canvas& canvas, const Camera& cam) {
    Rect r;
    if (color_.a <= 0.f || !ScreenRect(cam, r)) return;
    const Rect vp = cam.pixelRect();
    if (r.x > vp.x + vp.w || r.y > vp.y + vp.h || r.x + r.w < vp.x || r.y + r.h < vp.y) return;
    const Vector3 sc = transform()->lossyScale();
    const float rot = transform()->eulerAngles().y;
    canvas.DrawSprite(sprite_, r, color_, flipX_ != (sc.x < 0), std::fabs(rot) > 0.01f ? rot : 0.f);
}

}  // namespace engine
