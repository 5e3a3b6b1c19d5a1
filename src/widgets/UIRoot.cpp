/*
 * Draws a tree of widgets and sends pointer input to it, both from the same sorted list. Gather
 * walks the active objects into entries and sorts them back to front; drawing goes through the
 * widget entries in that order, while Raycast takes the last touch area holding the point, so
 * touch follows drawing order. The overlay pass calls DrawAll, and the camera's Update turns mouse
 * state into a sample for Process, which keeps hover, press and drag state in touch_ and calls
 * handlers through Notify.
 */
#include "widgets/UIRoot.h"

#include <algorithm>
#include <tuple>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "widgets/Effects.h"
#include "widgets/Events.h"

namespace widgets {

using engine::Object;
using engine::Transform;
using engine::Vector2;

namespace {
struct PanelEntry {
    Panel* panel;
    int order;
};
struct Entry {
    int panelDepth, panelOrder, depth, order;
    Widget* widget;
    BoxCollider* collider;
    Panel* panel;
    // Back to front: panel depth and panel order come first, so a widget's depth cannot lift it
    // out of its panel. The tuple holds references and must not outlive the entry.
    auto Key() const { return std::tie(panelDepth, panelOrder, depth, order); }
};

void Walk(const Transform* t, Panel* panel, int panelOrder, std::vector<PanelEntry>& panels,
          std::vector<Entry>& out, int& counter) {
    Object* o = t->gameObject();
    // Stops at an inactive object, which hides everything below it as well.
    if (!o->activeSelf()) return;
    // A nested panel replaces the outer one for its object and descendants, with its own depth.
    // Objects outside a panel get depth 0 and order -1, which puts them beneath the panels of
    // depth 0.
    if (auto* p = o->GetComponent<Panel>(); p && p->enabled()) {
        panel = p;
        panelOrder = static_cast<int>(panels.size());
        panels.push_back({p, panelOrder});
    }
    int pd = panel ? panel->depth : 0;
    for (Widget* w : o->GetComponents<Widget>())
        if (w->enabled()) out.push_back({pd, panelOrder, w->depth, counter++, w, nullptr, panel});
    if (auto* c = o->GetComponent<BoxCollider>(); c && c->enabled()) {
        Widget* w = o->GetComponent<Widget>();
        // A touch area sorts at the depth of the widget beside it, and at its own depth when there
        // is none.
        out.push_back({pd, panelOrder, w ? w->depth : c->depth, counter++, w, c, panel});
    }
    for (Transform* ch : t->children()) Walk(ch, panel, panelOrder, panels, out, counter);
}

std::vector<Entry> Gather(const Object& root) {
    std::vector<PanelEntry> panels;
    std::vector<Entry> out;
    int counter = 0;
    // Walk checks activeSelf alone, so the root's ancestors are tested here.
    if (root.activeInHierarchy()) Walk(root.transform(), nullptr, -1, panels, out, counter);
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry& a, const Entry& b) { return a.Key() < b.Key(); });
    return out;
}

const ScreenRect kScreen{0, 0, kScreenWidth, kScreenHeight};
}  // namespace

std::vector<DrawItem> UIRoot::CollectDrawList() const {
    std::vector<DrawItem> items;
    for (const Entry& e : Gather(object())) {
        if (e.collider || !e.widget) continue;
        float a = e.widget->FinalAlpha();
        if (a <= 0.001f) continue;
        ScreenRect clip = e.panel ? e.panel->FinalClip() : kScreen;
        ScreenRect r = e.widget->ScreenRectangle();
        if (clip.Empty()) continue;
        items.push_back({e.widget, e.panel, r, clip, a});
    }
    return items;
}

void UIRoot::DrawAll(engine::Canvas& canvas) const {
    bool clipped = false;
    ScreenRect current = kScreen;
    for (const DrawItem& it : CollectDrawList()) {
        if (!(it.clip == current)) {
            // At most one clip is pushed at a time: the old one is popped before a different one
            // goes on, and the full screen needs none. Widgets in a row with equal clips share one
            // push.
            if (clipped) canvas.PopClip();
            clipped = !(it.clip == kScreen);
            if (clipped) canvas.PushClip({it.clip.x, it.clip.y, it.clip.w, it.clip.h});
            current = it.clip;
        }
        // Effects go first, so they lie beneath their widget.
        for (Shadow* fx : it.widget->gameObject()->GetComponents<Shadow>()) {
            if (!fx->enabled()) continue;
            float a = fx->effectColor.a * (fx->useGraphicAlpha ? it.alpha : 1.f);
            for (Vector2 o : fx->Offsets()) {
                ScreenRect r = it.rect;
                r.x += o.x;
                r.y -= o.y;  // UI y points up, the screen's down
                it.widget->DrawEffect(canvas, r, a, fx->effectColor);
            }
        }
        it.widget->Draw(canvas, it.rect, it.alpha);
    }
    if (clipped) canvas.PopClip();
}

Object* UIRoot::Raycast(Vector2 screen) const {
    const std::vector<Entry> all = Gather(object());
    const Entry* best = nullptr;
    for (const Entry& e : all) {
        // A see-through touch area still takes touches: blockers are often invisible.
        if (!e.collider) continue;
        ScreenRect clip = e.panel ? e.panel->FinalClip() : kScreen;
        if (!clip.Contains(screen) || !e.collider->ScreenRectangle().Contains(screen)) continue;
        best = &e;  // sorted: later entries draw on top
    }
    return best ? best->collider->gameObject() : nullptr;
}

UIRoot* UIRoot::Current() {
    auto* w = engine::World::Current();
    return w ? w->FindObjectOfType<UIRoot>() : nullptr;
}

void UIRoot::OnEnable() {
    if (passId_ < 0) {
        engine::Ref<UIRoot> self(this);
        // Registered at the first enabling and kept, with overlayOrder as it is then. The callback
        // holds a reference it can test rather than a bare pointer, and skips drawing while the
        // root is off, so OnDisable has nothing to undo.
        passId_ = engine::Render::AddOverlayPass(overlayOrder, [self](engine::Canvas& c) {
            if (UIRoot* r = self.get(); r && r->isActiveAndEnabled()) r->DrawAll(c);
        });
    }
}
void UIRoot::OnDisable() {}
void UIRoot::OnDestroy() {
    if (passId_ >= 0) engine::Render::RemoveOverlayPass(passId_);
    passId_ = -1;
}

// ---------------- camera ----------------

UICamera* UICamera::Current() {
    auto* w = engine::World::Current();
    return w ? w->FindObjectOfType<UICamera>() : nullptr;
}

void UICamera::Notify(Object* obj, const std::function<void(PointerHandler&)>& fn) {
    if (!obj) return;
    engine::Ref<Object> keep(obj);
    // Copy: a handler may add or remove components.
    std::vector<engine::Component*> comps;
    for (auto& c : obj->components()) comps.push_back(c.get());
    for (engine::Component* c : comps) {
        if (!keep || !c->enabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) fn(*h);
    }
}

void UICamera::SetHover(Object* o) {
    Object* prev = touch_.hovered.get();
    if (prev == o) return;
    // Stored before the notices go out, so a handler that leads back here with the same object
    // finds nothing to do.
    touch_.hovered.Reset(o);
    if (prev) Notify(prev, [](PointerHandler& h) { h.OnHover(false); });
    if (o) Notify(o, [](PointerHandler& h) { h.OnHover(true); });
}

void UICamera::Process(const PointerSample& s) {
    UIRoot* root = GetComponent<UIRoot>();
    if (!root) root = UIRoot::Current();
    Vector2 delta = s.pos - touch_.pos;
    touch_.pos = s.pos;
    // The tree is walked only when the pointer does something; a resting pointer keeps its target.
    const bool event = s.down || s.up || s.scroll != 0 || delta.x != 0 || delta.y != 0 || !hitKnown_;
    if (event) {
        under_.Reset(root ? root->Raycast(s.pos) : nullptr);
        hitKnown_ = true;
    }
    Object* under = under_.get();

    if (s.down) {
        SetHover(under);
        touch_.pressed.Reset(under);
        touch_.pressPos = s.pos;
        touch_.totalDelta = {};
        touch_.isDown = true;
        touch_.dragStarted = false;
        // The jump to the touch point is not part of a drag.
        delta = {};
        if (under) Notify(under, [](PointerHandler& h) { h.OnPress(true); });
    }
    if (touch_.isDown && (s.held || s.up) && !s.down && (delta.x != 0 || delta.y != 0)) {
        touch_.totalDelta += delta;
        if (Object* p = touch_.pressed.get()) {
            // totalDelta is the net movement since the press. With a threshold of 10, two moves of
            // 6 the same way give OnDragStart at the second, then one OnDrag of 12.
            if (!touch_.dragStarted && touch_.totalDelta.magnitude() >= dragThreshold) {
                touch_.dragStarted = true;
                Notify(p, [](PointerHandler& h) { h.OnDragStart(); });
                delta = touch_.totalDelta;  // the movement before the threshold belongs to the drag
            }
            if (touch_.dragStarted) Notify(p, [delta](PointerHandler& h) { h.OnDrag(delta); });
        }
    }
    // While the button is down, hover stays with the object that was pressed.
    if (!touch_.isDown) SetHover(under);
    // Order for the handler: OnPress(false), OnDragEnd if a drag had started, then OnClick. A
    // press and release in one sample can still click, since totalDelta is zero.
    if (s.up && touch_.isDown) {
        touch_.isDown = false;
        Object* p = touch_.pressed.get();
        if (p) {
            Notify(p, [](PointerHandler& h) { h.OnPress(false); });
            if (touch_.dragStarted) Notify(p, [](PointerHandler& h) { h.OnDragEnd(); });
            bool click = p == under && touch_.totalDelta.magnitude() < clickThreshold;
            if (click) Notify(p, [](PointerHandler& h) { h.OnClick(); });
        }
        touch_.pressed.Reset();
        touch_.dragStarted = false;
        SetHover(under);
    }
    if (s.scroll != 0 && under) Notify(under, [&](PointerHandler& h) { h.OnScroll(s.scroll); });
}

void UICamera::Update() {
    PointerSample s;
    s.pos = engine::Input::mousePosition();
    s.down = engine::Input::GetMouseButtonDown(0);
    s.held = engine::Input::GetMouseButton(0);
    s.up = engine::Input::GetMouseButtonUp(0);
    s.scroll = engine::Input::mouseScrollDelta();
    Process(s);
}

// Finds a point where a touch would reach obj: the centre of the part of its touch area that is on
// screen and inside the nearest enabled panel. On failure, why gets the reason and refused is true
// just for a missing or disabled collider; both may be null and stay unwritten on success. The
// point is also written when the object turns out to be covered.
bool UICamera::TapPoint(Object* obj, Vector2& at, std::string* why, bool* refused) {
    auto fail = [&](const std::string& m, bool refusal = false) {
        if (why) *why = m;
        if (refused) *refused = refusal;
        return false;
    };
    if (!obj) return fail("does not exist");
    if (!obj->activeInHierarchy()) return fail("is not shown");
    auto* col = obj->GetComponent<BoxCollider>();
    if (!col || !col->enabled()) return fail("does not take touches now", true);
    ScreenRect view = kScreen;
    for (Transform* t = obj->transform(); t; t = t->parent())
        if (auto* p = t->gameObject()->GetComponent<Panel>(); p && p->enabled()) {
            view = p->FinalClip();
            break;
        }
    const ScreenRect r = col->ScreenRectangle().Intersect(view).Intersect(kScreen);
    if (r.Empty()) return fail("is out of view");
    // An area from 700 to 900 in a view ending at 800 gives x = 750.
    at = {r.x + r.w / 2, r.y + r.h / 2};
    UIRoot* root = UIRoot::Current();
    Object* top = root ? root->Raycast(at) : nullptr;
    // A child with its own touch area on top counts as covering too.
    if (top != obj) return fail("is covered by " + (top ? top->Path() : std::string("nothing")));
    return true;
}

// Searches depth first and returns the first active match, or else the first inactive one. Matches
// start at a path separator: Menu/Play fits Root/Menu/Play but not Root/SubMenu/Play.
Object* FindByPathSuffix(const std::string& path) {
    auto* w = engine::World::Current();
    if (!w || path.empty()) return nullptr;
    Object* inactive = nullptr;
    std::function<Object*(const Transform*)> walk = [&](const Transform* t) -> Object* {
        Object* o = t->gameObject();
        if (!o->IsDestroyed()) {
            std::string p = o->Path();
            bool match = p == path || (p.size() > path.size() &&
                                       p.compare(p.size() - path.size(), path.size(), path) == 0 &&
                                       p[p.size() - path.size() - 1] == '/');
            if (match) {
                if (o->activeInHierarchy()) return o;
                if (!inactive) inactive = o;
            }
        }
        for (Transform* ch : t->children())
            if (Object* r = walk(ch)) return r;
        return nullptr;
    };
    for (Object* r : w->Roots())
        if (Object* f = walk(r->transform())) return f;
    return inactive;
}

}  // namespace widgets
