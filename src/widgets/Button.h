#pragma once
// Buttons and toggles: a touch area with normal/hover/pressed/disabled looks and a click event.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "widgets/Events.h"
#include "widgets/Widget.h"

namespace widgets {

class UISprite;

class Button : public engine::Component, public PointerHandler {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    // The widget whose colour (and sprite, when names are given) shows the state; the own one by default.
    Widget* tweenTarget = nullptr;
    engine::Color hoverColor{0.92f, 0.92f, 0.92f, 1};
    engine::Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;

    engine::Event<> onClick;

    // Enabled when the component is on and its touch area takes touches.
    bool isEnabled() const;
    void SetEnabledState(bool on);  // switches the touch area and puts the look into normal/disabled
    State state() const { return state_; }
    void SetState(State s);
    // The colour the target shows in the normal state (taken from the target when first used).
    engine::Color defaultColor() const { return defaultColor_; }
    void SetDefaultColor(engine::Color c);
    // The colour the target shows in a state.
    engine::Color ColorOf(State s) const;

    // The button being clicked right now (during onClick).
    static Button* current;

    void OnHover(bool over) override;
    void OnPress(bool pressed) override;
    void OnClick() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Init();
    virtual void OnClickHandled() {}  // after onClick, for derived buttons

    State state_ = State::Normal;
    bool inited_ = false;
    bool hovered_ = false;
    engine::Color defaultColor_ = engine::Color::white();
};

class Toggle : public Button {
public:
    // Toggles sharing a group > 0 act as radio buttons: one is on.
    int group = 0;
    // Shown while the toggle is on (a check mark or the "on" look).
    engine::Object* activeObject = nullptr;
    engine::Event<bool> onChange;

    bool value() const { return value_; }
    void Set(bool v, bool notify = true);

    static Toggle* current;

protected:
    void OnClickHandled() override;
    void Start() override;

private:
    bool value_ = false;
};

}  // namespace widgets
