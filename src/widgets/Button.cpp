/*
 * Turns pointer events into a four-state look and click events. OnHover, OnPress and the enable
 * callbacks choose a state, and SetState paints it on tweenTarget, starting from the default
 * colour that Init captured. OnClick fires onClick and then the OnClickHandled hook, through which
 * Toggle changes its value and, within a group, switches the others off.
 */
#include "widgets/Button.h"

#include "engine/World.h"
#include "widgets/Widget.h"

namespace widgets {

Button* Button::current = nullptr;
Toggle* Toggle::current = nullptr;

void Button::Awake() {
    Init();
}

void Button::Init() {
    // Several entry points call this, and the first one wins: the target's colour must be read
    // before SetState tints it, or a tinted colour would become the default.
    if (inited_) return;
    inited_ = true;
    if (!tweenTarget) tweenTarget = GetComponent<Widget>();
    if (tweenTarget) defaultColor_ = tweenTarget->color;
    if (normalSprite.empty())
        if (auto* s = dynamic_cast<UISprite*>(tweenTarget)) normalSprite = s->spriteName();
}

void Button::SetDefaultColor(engine::Color c) {
    Init();
    defaultColor_ = c;
    SetState(state_);
}

bool Button::isEnabled() const {
    if (!isActiveAndEnabled()) return false;
    auto* c = GetComponent<BoxCollider>();
    return c && c->enabled();
}

void Button::SetEnabledState(bool on) {
    if (auto* c = GetComponent<BoxCollider>()) c->SetEnabled(on);
    SetState(on ? State::Normal : State::Disabled);
}

engine::Color Button::ColorOf(State s) const {
    auto mul = [](engine::Color a, engine::Color b) {
        // Channels multiply and alpha stays that of the default: a red of 0.8 pressed at 0.75
        // shows as 0.6.
        return engine::Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a);
    };
    switch (s) {
        case State::Hover:
            return mul(defaultColor_, hoverColor);
        case State::Pressed:
            return mul(defaultColor_, pressedColor);
        case State::Disabled:
            return mul(defaultColor_, disabledColor);
        case State::Normal:
            break;
    }
    return defaultColor_;
}

void Button::SetState(State s) {
    Init();
    state_ = s;
    if (!tweenTarget) return;
    engine::Color c = ColorOf(s);
    const std::string* spr = &normalSprite;
    switch (s) {
        case State::Normal:
            break;
        case State::Hover:
            if (!hoverSprite.empty()) spr = &hoverSprite;
            break;
        case State::Pressed:
            if (!pressedSprite.empty()) spr = &pressedSprite;
            break;
        case State::Disabled:
            if (!disabledSprite.empty()) spr = &disabledSprite;
            break;
    }
    c.a = tweenTarget->color.a;  // alpha belongs to fades, not to the state
    tweenTarget->color = c;
    if (auto* sp = dynamic_cast<UISprite*>(tweenTarget); sp && !spr->empty()) sp->SetSpriteName(*spr);
}

void Button::OnEnable() {
    Init();
    hovered_ = false;
    SetState(isEnabled() ? State::Normal : State::Disabled);
}

void Button::OnDisable() {
    if (tweenTarget && inited_ && state_ != State::Disabled) SetState(State::Normal);
}

void Button::OnHover(bool over) {
    hovered_ = over;
    if (!isEnabled()) return;
    // A held press keeps its look while the pointer moves; hovered_ then decides where the release
    // returns to.
    if (state_ != State::Pressed) SetState(over ? State::Hover : State::Normal);
}

void Button::OnPress(bool pressed) {
    if (!isEnabled()) return;
    SetState(pressed ? State::Pressed : (hovered_ ? State::Hover : State::Normal));
}

void Button::OnClick() {
    if (!isEnabled()) return;
    Button* prev = current;
    current = this;
    // A listener may destroy this button, so the hook runs only if the reference still holds.
    engine::Ref<Button> self(this);
    onClick.Invoke();
    if (self) OnClickHandled();
    current = prev;
}

void Toggle::Start() {
    if (activeObject) activeObject->SetActive(value_);
}

void Toggle::OnClickHandled() {
    // In a group a click can only switch on, so clicking the chosen toggle leaves it chosen.
    if (group > 0)
        Set(true);
    else
        Set(!value_);
}

void Toggle::Set(bool v, bool notify) {
    // The others go off first, each notifying its own listeners; Set(false) skips this branch, so
    // the recursion ends there.
    if (v && group > 0) {
        if (auto* w = engine::World::Current())
            for (Toggle* t : w->FindObjectsOfType<Toggle>(true))
                if (t != this && t->group == group && t->value_) t->Set(false, notify);
    }
    bool changed = v != value_;
    value_ = v;
    if (activeObject) activeObject->SetActive(v);
    if (changed && notify) {
        Toggle* prev = current;
        current = this;
        onChange.Invoke(v);
        current = prev;
    }
}

}  // namespace widgets
