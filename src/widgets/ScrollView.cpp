/*
 * Moves a content transform under a fixed view rectangle. Press decides whether a drag may start,
 * Drag moves the content and blends the movement into momentum_, and release hands over to
 * LateUpdate, which coasts on that momentum and lets the spring pull the content back through
 * RestrictWithinBounds. Screen deltas have y down and content positions y up, so y is negated on
 * the way in.
 */
#include "widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace widgets {

using engine::Vector2;
using engine::Vector3;

void ScrollView::Start() {
    if (content) startPos_ = content->localPosition();
    started_ = true;
}

void ScrollView::ViewBounds(Vector2& mn, Vector2& mx) const {
    auto* p = GetComponent<Panel>();
    Vector2 c = p ? p->clipOffset : Vector2{};
    Vector2 s = p ? p->clipSize : Vector2{kScreenWidth, kScreenHeight};
    mn = c - s * 0.5f;
    mx = c + s * 0.5f;
}

// Merges the widgets' rectangles, measured from the scroll view's position. Returns false with mn
// and mx untouched when there is no content or no widget under it.
bool ScrollView::ContentBounds(Vector2& mn, Vector2& mx) const {
    if (!content) return false;
    bool any = false;
    Vector3 origin = transform()->position();
    for (Widget* w : content->gameObject()->GetComponentsInChildren<Widget>()) {
        Vector3 p = w->transform()->position() - origin;
        Vector3 sc = w->transform()->lossyScale();
        Vector2 a{p.x + w->LocalMin().x * sc.x, p.y + w->LocalMin().y * sc.y};
        Vector2 b{p.x + w->LocalMax().x * sc.x, p.y + w->LocalMax().y * sc.y};
        if (!any)
            mn = a, mx = b, any = true;
        else {
            mn = {std::min(mn.x, a.x), std::min(mn.y, a.y)};
            mx = {std::max(mx.x, b.x), std::max(mx.y, b.y)};
        }
    }
    return any;
}

bool ScrollView::shouldMove() const {
    if (!disableDragIfFits) return true;
    Vector2 cmn, cmx, vmn, vmx;
    if (!ContentBounds(cmn, cmx)) return false;
    ViewBounds(vmn, vmx);
    bool h = canMoveHorizontally() && (cmx.x - cmn.x) > (vmx.x - vmn.x) + 0.5f;
    bool v = canMoveVertically() && (cmx.y - cmn.y) > (vmx.y - vmn.y) + 0.5f;
    return h || v;
}

// Climbs from obj's parent and takes the nearest scroll view whose content is obj or an ancestor
// of it; a button on the view's frame, outside content, is not held by it.
ScrollView* ScrollView::Holding(const engine::Object* obj) {
    for (const engine::Transform* t = obj ? obj->transform()->parent() : nullptr; t; t = t->parent())
        if (auto* v = t->gameObject()->GetComponent<ScrollView>(); v && v->content)
            for (const engine::Transform* c = obj->transform(); c; c = c->parent())
                if (c == v->content) return v;
    return nullptr;
}

bool ScrollView::ScrollIntoView(const engine::Object* obj) {
    auto* col = obj ? obj->GetComponent<BoxCollider>() : nullptr;
    auto* p = GetComponent<Panel>();
    if (!col || !p || !content) return false;
    const ScreenRect r = col->ScreenRectangle(), view = p->FinalClip();
    float dy = 0, dx = 0;  // screen pixels, y down
    // An area taller than the view lines up at the top. Otherwise the shortest move is taken: with
    // the view at 100 to 500 and the area at 480 to 540, dy is -40, and the content goes up 40.
    if (r.h >= view.h || r.y < view.y)
        dy = view.y - r.y;
    else if (r.y + r.h > view.y + view.h)
        dy = view.y + view.h - (r.y + r.h);
    if (r.w >= view.w || r.x < view.x)
        dx = view.x - r.x;
    else if (r.x + r.w > view.x + view.w)
        dx = view.x + view.w - (r.x + r.w);
    if (!canMoveHorizontally()) dx = 0;
    if (!canMoveVertically()) dy = 0;
    if (dx == 0 && dy == 0) return false;
    // Left running, the old momentum or spring could carry the area away again.
    momentum_ = {};
    springing_ = false;
    MoveContent({dx, -dy});
    return true;
}

void ScrollView::MoveContent(Vector2 d) {
    if (!content) return;
    if (!canMoveHorizontally()) d.x = 0;
    if (!canMoveVertically()) d.y = 0;
    Vector3 p = content->localPosition();
    content->SetLocalPosition({p.x + d.x, p.y + d.y, p.z});
}

void ScrollView::Press(bool pressed) {
    pressed_ = pressed && shouldMove();
    if (pressed_) {
        momentum_ = {};
        springing_ = false;
    } else if (restrictWithinPanel) {
        // Also reached when shouldMove turns a press down. Momentum is kept so the content can
        // coast.
        springing_ = true;
    }
}

void ScrollView::Drag(Vector2 screenDelta) {
    if (!pressed_) return;
    Vector2 ui{screenDelta.x, -screenDelta.y};
    // Outside the bounds the content follows at half speed, so it feels elastic.
    Vector2 cmn, cmx, vmn, vmx;
    if (restrictWithinPanel && ContentBounds(cmn, cmx)) {
        ViewBounds(vmn, vmx);
        if (cmx.y - cmn.y < vmx.y - vmn.y ? false : (cmn.y > vmn.y + 0.5f || cmx.y < vmx.y - 0.5f))
            ui.y *= 0.5f;
        if (cmx.x - cmn.x < vmx.x - vmn.x ? false : (cmn.x > vmn.x + 0.5f || cmx.x < vmx.x - 0.5f))
            ui.x *= 0.5f;
    }
    MoveContent(ui);
    // Averages with earlier drags: two moves of 10 from rest give 5, then 7.5.
    momentum_ = momentum_ * 0.5f + ui * 0.5f;
}

void ScrollView::Scroll(float delta) {
    if (!shouldMove()) return;
    // Unrestricted views scroll vertically; a positive delta lowers the content and shows what
    // lies above.
    Vector2 d =
        canMoveVertically() ? Vector2{0, -delta * scrollWheelFactor} : Vector2{delta * scrollWheelFactor, 0};
    MoveContent(d);
    springing_ = restrictWithinPanel;
}

void ScrollView::ResetPosition() {
    if (!content) return;
    // Before Start the starting place is not recorded yet, so the present one is taken and the
    // content stays put.
    if (!started_) startPos_ = content->localPosition();
    content->SetLocalPosition(startPos_);
    momentum_ = {};
    springing_ = false;
}

bool ScrollView::RestrictWithinBounds(bool instant) {
    Vector2 cmn, cmx, vmn, vmx;
    if (!content || !ContentBounds(cmn, cmx)) return false;
    ViewBounds(vmn, vmx);
    // Offset that brings the content inside the view: content larger than the view keeps its
    // edges outside; smaller content sticks to the top (vertical) or left (horizontal).
    auto axis = [](float cmin, float cmax, float vmin, float vmax, bool topFirst) {
        // With a view of -100 to 100, content at 0 to 60 moves up 40 to touch the top, and content
        // at -350 to -50 moves 150 to close the gap.
        if (cmax - cmin <= vmax - vmin) return topFirst ? vmax - cmax : vmin - cmin;
        if (cmin > vmin) return vmin - cmin;
        if (cmax < vmax) return vmax - cmax;
        return 0.f;
    };
    Vector2 off{canMoveHorizontally() ? axis(cmn.x, cmx.x, vmn.x, vmx.x, false) : 0.f,
                canMoveVertically() ? axis(cmn.y, cmx.y, vmn.y, vmx.y, true) : 0.f};
    if (std::fabs(off.x) < 0.01f && std::fabs(off.y) < 0.01f) return false;
    // The spring covers part of the remaining way, 26% in a 0.02 s frame; the cap at 1 stops long
    // frames from overshooting.
    if (instant)
        MoveContent(off);
    else
        MoveContent(off * std::min(1.f, 13.f * engine::Time::unscaledDeltaTime()));
    return true;
}

void ScrollView::LateUpdate() {
    if (pressed_ || !content) return;
    float dt = engine::Time::unscaledDeltaTime();
    if (momentum_.sqrMagnitude() > 0.01f) {
        MoveContent(momentum_ * (momentumAmount * dt));
        // The floor at 0 keeps a frame longer than 1/9 s from reversing the momentum.
        momentum_ = momentum_ * std::max(0.f, 1.f - 9.f * dt);
    } else {
        momentum_ = {};
    }
    // The spring rests once the content is in bounds and the coasting is over, since leftover
    // momentum could push it out again.
    if (springing_ && !RestrictWithinBounds(false) && momentum_.sqrMagnitude() <= 0.01f) springing_ = false;
}

void DragScrollView::Start() {
    if (!scrollView) scrollView = GetComponentInParent<ScrollView>();
}
void DragScrollView::OnPress(bool pressed) {
    if (scrollView && isActiveAndEnabled()) scrollView->Press(pressed);
}
void DragScrollView::OnDrag(Vector2 d) {
    if (scrollView && isActiveAndEnabled()) scrollView->Drag(d);
}
void DragScrollView::OnScroll(float d) {
    if (scrollView && isActiveAndEnabled()) scrollView->Scroll(d);
}

}  // namespace widgets
