/*
 * Turns screen-pixel layouts into objects that carry widgets. The visible builders go through
 * ObjAt, which converts the point and sets the position after parenting, so a child's coordinates
 * are absolute and not relative to its parent. Button and Caption build on these and derive depths
 * from the background: the icon one above it, the caption two above. Callers own the layout and
 * may adjust the returned widget afterwards.
 */
#include "scene/HudWidgets.h"

#include "engine/Resources.h"
#include "lang/GlobalLanguageManager.h"

namespace Tavrin::scene::hud {

using engine::Object;
using engine::Transform;

// Sets no position, so the object stays at its parent's origin. This suits layers and groups whose
// children bring their own screen points.
Object* Obj(const std::string& name, Transform* parent, bool active) {
    Object* o = Object::Create(name, parent);
    o->SetActive(active);
    return o;
}

// Moving the parent later carries the child along, so a parent should be in its final place before
// children are added at screen points.
Object* ObjAt(const std::string& name, Transform* parent, float sx, float sy) {
    Object* o = Object::Create(name, parent);
    o->transform()->SetPosition(widgets::ScreenToUI({sx, sy}));
    return o;
}

widgets::Panel* AddPanel(Object* o, int depth) {
    auto* p = o->AddComponent<widgets::Panel>();
    p->depth = depth;
    return p;
}

widgets::UISprite* Sprite(Transform* parent, const std::string& name, const std::string& path, float sx,
                          float sy, float w, float h, bool sliced, int depth) {
    auto* s = ObjAt(name, parent, sx, sy)->AddComponent<widgets::UISprite>();
    s->SetSpriteName(path);
    s->SetSize(w, h);
    s->type = sliced ? widgets::UISprite::Type::Sliced : widgets::UISprite::Type::Simple;
    s->depth = depth;
    return s;
}

widgets::ColorRect* Rect(Transform* parent, const std::string& name, float sx, float sy, float w, float h,
                         engine::Color c, int depth) {
    auto* r = ObjAt(name, parent, sx, sy)->AddComponent<widgets::ColorRect>();
    r->SetSize(w, h);
    r->color = c;
    r->depth = depth;
    return r;
}

widgets::Label* Text(Transform* parent, const std::string& name, float sx, float sy, float w, float h,
                     int size, engine::Color c, bool outline, int depth) {
    auto* l = ObjAt(name, parent, sx, sy)->AddComponent<widgets::Label>();
    l->SetSize(w, h);
    l->fontSize = size;
    l->color = c;
    l->outline = outline;
    // The outline colour is set even when the outline is off, so a caller can switch it on later
    // without choosing one.
    l->outlineColor = {0.12f, 0.08f, 0.05f, 1};
    l->depth = depth;
    l->bold = true;
    return l;
}

void BindText(widgets::Label* label, StatusGameTextType key) {
    auto* g = label->gameObject()->AddComponent<GlobalTextLabel>();
    g->eStatusGameTextType = key;
    g->lb_target = label;
    // A component that woke inside AddComponent did so before the key and target were set, so its
    // text must be refreshed here. One that has not woken yet will find both in place.
    if (g->Awoken()) g->ChangeLabel();
}

ZuvFramework::NGUI::NGUIButtonExtension* Button(Transform* parent, const std::string& name, float sx,
                                                float sy, float w, float h, const std::string& skin,
                                                const std::string& icon, float iconSize, int depth) {
    Object* o = ObjAt(name, parent, sx, sy);
    auto* bg = o->AddComponent<widgets::UISprite>();
    bg->SetSpriteName(skin);
    bg->type = widgets::UISprite::Type::Sliced;
    bg->SetSize(w, h);
    bg->depth = depth;
    o->AddComponent<widgets::BoxCollider>();
    auto* b = o->AddComponent<ZuvFramework::NGUI::NGUIButtonExtension>();
    b->normalSprite = skin;
    // The pressed look is optional: for "UI/Skin/tab" the name tried is "UI/Skin/tab_pressed", and
    // the field keeps its default if no such sprite loads.
    if (engine::Resources::LoadSprite(skin + "_pressed")) b->pressedSprite = skin + "_pressed";
    // The shared disabled sprite goes only to skins whose name contains "button_" with the
    // underscore. "UI/Skin/round_button_gold" qualifies, while "UI/Skin/tab" does not and relies
    // on the grey tint.
    if (engine::Resources::LoadSprite("UI/Skin/button_disabled") && skin.find("button_") != std::string::npos)
        b->disabledSprite = "UI/Skin/button_disabled";
    b->disabledColor = {0.8f, 0.8f, 0.8f, 1};
    if (!icon.empty()) {
        // Without an explicit size the icon is a square of 60 percent of the button's height, for
        // example 57.6 for a height of 96.
        float s = iconSize > 0 ? iconSize : h * 0.6f;
        auto* ic = Sprite(o->transform(), "Icon", icon, sx, sy, s, s, false, depth + 1);
        (void)ic;
    }
    return b;
}

widgets::Label* Caption(ZuvFramework::NGUI::NGUIButtonExtension* b, StatusGameTextType key, float w, float h,
                        float dy, int size) {
    // Recovers the button's screen point from its current position, so the button must already be
    // placed. A bottom tab at y 1208 with dy 40 gets its caption at 1248.
    engine::Vector2 c = widgets::UIToScreen(b->transform()->position());
    auto* bg = b->GetComponent<widgets::UISprite>();
    auto* l = Text(b->transform(), "Caption", c.x, c.y + dy, w, h, size, engine::Color::white(), true,
                   (bg ? bg->depth : 1) + 2);
    l->multiLine = false;
    BindText(l, key);
    return l;
}

void Blocker(Transform* parent, float alpha) {
    // Depth -10 puts the dimmer behind the other widgets of its panel, so the popup's own buttons
    // stay in front of it.
    auto* r = Rect(parent, "Blocker", 360, 640, 720, 1280, {0.02f, 0.02f, 0.06f, alpha}, -10);
    r->gameObject()->AddComponent<widgets::BoxCollider>();
}

engine::Object* Pointer(engine::Transform* parent, const std::string& name, widgets::Tweener::Style style,
                        float duration) {
    // Three levels keep the movements apart: the root can be placed by the caller, the hand is
    // moved by the tween, and the arrow only carries the picture.
    engine::Object* o = engine::Object::Create(name, parent);
    engine::Object* hand = engine::Object::Create("Hand", o->transform());
    engine::Object* arrow = engine::Object::Create("Arrow", hand->transform());
    auto* s = arrow->AddComponent<widgets::UISprite>();
    s->SetSpriteName("UI/Icon/Arrow");
    s->SetSize(72, 72);
    s->pivot = widgets::Pivot::Left;
    s->flipX = true;
    s->depth = 8;
    s->color = {1, 0.95f, 0.6f, 1};
    auto* tw = hand->AddComponent<widgets::TweenPosition>();
    tw->style = style;
    tw->duration = duration;
    tw->ease = widgets::Tweener::Ease::EaseInOut;
    // The motion follows the game's time scale, so it slows down or stops together with the game.
    tw->ignoreTimeScale = false;
    o->SetActive(false);
    return o;
}

}  // namespace Tavrin::scene::hud
