/*
 * Turns widget and panel state into screen rectangles, alphas and canvas calls. A rectangle starts
 * in local space from pivot and size, is scaled and moved by the transform, then flipped from y-up
 * UI space to y-down pixels. Alpha and clip are worked out on demand by walking up the chain of
 * panels, with nothing cached, so a change to a parent shows at the next query. The Draw methods
 * take the rectangle and final alpha as arguments and do not compute them.
 */
#include "widgets/Widget.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"

namespace widgets {

using engine::Vector2;
using engine::Vector3;

ScreenRect ScreenRect::Intersect(const ScreenRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that don't meet get size 0 instead of a negative one, so Empty() holds: spans
    // 0..10 and 20..30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Vector2 UIToScreen(Vector3 ui) {
    // The y axis flips here: UI (100, 200) becomes pixel (460, 440) on the 720x1280 screen.
    return {kScreenWidth * 0.5f + ui.x, kScreenHeight * 0.5f - ui.y};
}
Vector3 ScreenToUI(Vector2 s) {
    return {s.x - kScreenWidth * 0.5f, kScreenHeight * 0.5f - s.y, 0};
}

Vector2 PivotOffset(Pivot p) {
    switch (p) {
        case Pivot::TopLeft:
            return {0, 1};
        case Pivot::Top:
            return {0.5f, 1};
        case Pivot::TopRight:
            return {1, 1};
        case Pivot::Left:
            return {0, 0.5f};
        case Pivot::Center:
            return {0.5f, 0.5f};
        case Pivot::Right:
            return {1, 0.5f};
        case Pivot::BottomLeft:
            return {0, 0};
        case Pivot::Bottom:
            return {0.5f, 0};
        case Pivot::BottomRight:
            return {1, 0};
    }
    // Reached only by a value outside the enum, which is treated as the centre.
    return {0.5f, 0.5f};
}

namespace {
// Screen rectangle of a local rectangle [mn, mx] of a transform (rotation is not applied to UI).
ScreenRect RectOf(const engine::Transform* t, Vector2 mn, Vector2 mx) {
    Vector3 s = t->lossyScale();
    Vector3 p = t->position();
    // The top edge on screen comes from the local maximum y, because UI y points up.
    Vector2 a = UIToScreen({p.x + mn.x * s.x, p.y + mx.y * s.y, 0});  // top-left
    Vector2 b = UIToScreen({p.x + mx.x * s.x, p.y + mn.y * s.y, 0});  // bottom-right
    // A negative scale swaps the two corners; taking the smaller coordinate and the absolute
    // difference keeps the size positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}
}  // namespace

Vector2 Widget::LocalMin() const {
    Vector2 o = PivotOffset(pivot);
    // With TopLeft and a size of 100x50 the offset is (0, 1), so the minimum is (0, -50) and
    // LocalMax gives (100, 0): the box hangs below and right of the pivot.
    return {-o.x * width, -o.y * height};
}
Vector2 Widget::LocalMax() const {
    Vector2 o = PivotOffset(pivot);
    return {(1 - o.x) * width, (1 - o.y) * height};
}

ScreenRect Widget::ScreenRectangle() const {
    return RectOf(transform(), LocalMin(), LocalMax());
}

Panel* Widget::panel() const {
    return GetComponentInParent<Panel>();
}

float Widget::FinalAlpha() const {
    Panel* p = panel();
    return color.a * (p ? p->FinalAlpha() : 1.f);
}

Panel* Panel::parentPanel() const {
    // The search starts one level up so that a panel doesn't find itself, which would make the
    // loop in FinalAlpha and the recursion in FinalClip endless.
    engine::Transform* t = transform()->parent();
    return t ? t->gameObject()->GetComponentInParent<Panel>() : nullptr;
}

float Panel::FinalAlpha() const {
    float a = alpha;
    // Multiplies each ancestor's own alpha, not its FinalAlpha, so no panel counts twice: 0.5
    // inside 0.5 gives 0.25.
    for (Panel* p = parentPanel(); p; p = p->parentPanel()) a *= p->alpha;
    return a;
}

ScreenRect Panel::FinalClip() const {
    ScreenRect r{0, 0, kScreenWidth, kScreenHeight};
    // The parent's clip already includes those above it, so a nested panel can narrow the visible
    // area but not widen it.
    if (Panel* p = parentPanel()) r = p->FinalClip();
    if (clipping) {
        Vector2 half = clipSize * 0.5f;
        r = r.Intersect(RectOf(transform(), clipOffset - half, clipOffset + half));
    }
    return r;
}

static engine::Rect ToRect(const ScreenRect& r) {
    return {r.x, r.y, r.w, r.h};
}
// Replaces the colour's alpha instead of multiplying it, since FinalAlpha already contains
// color.a.
static engine::Color WithAlpha(engine::Color c, float a) {
    return {c.r, c.g, c.b, a};
}

void ColorRect::Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) {
    canvas.FillRect(ToRect(rect), WithAlpha(color, alpha));
}

void UISprite::SetSpriteName(const std::string& path) {
    // A name whose load failed leaves sprite_ null, so setting it again tries the load again.
    if (path == spriteName_ && sprite_) return;
    spriteName_ = path;
    sprite_ = path.empty() ? nullptr : engine::Resources::LoadSprite(path);
    if (!sprite_ && !path.empty()) {
        // Shared by all sprites, so a path is reported once however many widgets ask for it.
        static std::set<std::string> reported;
        if (reported.insert(path).second) engine::Log::Warning("UI sprite missing: {}", path);
    }
}

void UISprite::MakePixelPerfect() {
    if (sprite_) SetSize(static_cast<float>(sprite_->w), static_cast<float>(sprite_->h));
}

void Widget::DrawEffect(engine::Canvas& canvas, const ScreenRect& rect, float alpha, engine::Color tint) {
    const engine::Color own = color;
    // Draw reads its colour from the member, so the tint is swapped in for the call and the old
    // colour put back afterwards.
    color = {tint.r, tint.g, tint.b, own.a};
    Draw(canvas, rect, alpha);
    color = own;
}

void UISprite::Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) {
    if (!sprite_) return;
    engine::Color tint = WithAlpha(color, alpha);
    switch (type) {
        case Type::Simple:
            canvas.DrawSprite(sprite_, ToRect(rect), tint, flipX);
            break;
        case Type::Sliced:
            canvas.DrawSpriteSliced(sprite_, ToRect(rect), tint);
            break;
        case Type::Filled:
            // An amount of zero or below draws nothing, and one above 1 counts as full.
            if (fillAmount <= 0) return;
            canvas.DrawSpriteFilled(sprite_, ToRect(rect), std::min(fillAmount, 1.f),
                                    static_cast<int>(fillDirection), tint);
            break;
    }
}

void UI2DSprite::Draw(engine::Canvas& canvas, const ScreenRect& rect, float alpha) {
    if (!picture_) return;
    engine::Color tint = WithAlpha(color, alpha);
    if (!useMask) {
        canvas.DrawSprite(picture_, ToRect(rect), tint);
        return;
    }
    // The mask is a rectangle of the picture in its own pixels, clamped to the picture.
    engine::Sprite part = *picture_;
    int x0 = std::clamp(static_cast<int>(std::lround(maskX)), 0, picture_->w);
    int y0 = std::clamp(static_cast<int>(std::lround(maskY)), 0, picture_->h);
    // The lower bound x0 keeps the width from going negative. For a picture 100 wide, maskX 80 and
    // maskW 50 give 80..100, and those 20 pixels are stretched over the whole rectangle.
    int x1 = std::clamp(static_cast<int>(std::lround(maskX + maskW)), x0, picture_->w);
    int y1 = std::clamp(static_cast<int>(std::lround(maskY + maskH)), y0, picture_->h);
    if (x1 <= x0 || y1 <= y0) return;
    // Mask coordinates are relative to the picture, so its own origin is added.
    part.x = picture_->x + x0;
    part.y = picture_->y + y0;
    part.w = x1 - x0;
    part.h = y1 - y0;
    for (int& b : part.border) b = 0;
    canvas.DrawSprite(&part, ToRect(rect), tint);
}

ScreenRect BoxCollider::ScreenRectangle() const {
    // Without a widget on the object, the collider falls back to its own centre and size.
    if (useWidgetRect)
        if (auto* w = GetComponent<Widget>()) return w->ScreenRectangle();
    Vector2 half = size * 0.5f;
    return RectOf(transform(), center - half, center + half);
}

}  // namespace widgets
