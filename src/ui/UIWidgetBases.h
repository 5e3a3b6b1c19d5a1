#pragma once
// The framework's general widget bases: buttons and toggles that colour their children by state and
// play a click sound, images and texts that manage shadow effects, and components that keep the
// colours of several widgets together. The game's own screens use the toolkit extensions instead;
// these serve screens built directly on the plain toolkit widgets.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "framework/core/EnumReflection.h"
#include "widgets/Button.h"
#include "widgets/Effects.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

namespace engine {
struct AudioClip;
}

namespace ZuvFramework::UI {

TAVRIN_ENUM(StatusColorOption, Color = 0, ColorOnly = 1, AlphaOnly = 2, None = 3)

// Gives a widget a colour by the option: all of it, all but alpha, alpha only, or nothing.
void ApplyColorOption(widgets::Widget* w, engine::Color c, StatusColorOption option);
// The same with the follow numbering of the colour-copying components: 0 whole colour, 1 colour
// without alpha, anything else alpha only.
void ApplyFollowOption(widgets::Widget* w, engine::Color c, int follow_option);

// Child widgets of a button (not its own target) take the colour of the button's state after each
// frame's updates.
template <class ButtonT>
class ChildrenFollowState : public ButtonT {
public:
    StatusColorOption status_color_option = StatusColorOption::None;
    // False when the button shows its state by sprites only: children then keep the normal colour.
    bool colorTintTransition = true;

    bool interactable() const { return this->isEnabled(); }
    void SetInteractable(bool on) { this->SetEnabledState(on); }
    // The colour given to the children now.
    engine::Color ChildrenColor() const {
        using S = widgets::Button::State;
        if (!interactable()) return this->ColorOf(S::Disabled);
        if (!colorTintTransition) return this->ColorOf(S::Normal);
        return this->ColorOf(this->state());
    }

protected:
    void LateUpdate() override {
        if (status_color_option == StatusColorOption::None) return;
        const engine::Color c = ChildrenColor();
        for (widgets::Widget* w : this->gameObject()->template GetComponentsInChildren<widgets::Widget>(true))
            if (w != this->tweenTarget) ApplyColorOption(w, c, status_color_option);
    }
};

class ButtonColorChangeChildrenGraphics : public ChildrenFollowState<widgets::Button> {};
class ToggleColorChangeChildrenGraphics : public ChildrenFollowState<widgets::Toggle> {};

// Click sound shared by the button and toggle bases.
const engine::AudioClip* DefaultClickClip();
void PlayClickClip(const engine::AudioClip* clip);

class UIButtonBase : public ButtonColorChangeChildrenGraphics {
public:
    const engine::AudioClip* ac_click = nullptr;

    // Default set-up of a fresh button: the standard click sound.
    void Reset();
    // Listener added at start; empty here. (The toolkit's pointer handler already owns the name
    // OnClick, so the overridable listener has its own.)
    virtual void OnClickButton() {}

    engine::Event<>::Id AddEvent(std::function<void()> action) { return onClick.Add(std::move(action)); }
    void RemoveEvent(engine::Event<>::Id id) { onClick.Remove(id); }
    void RemoveAllEvents() { onClick.Clear(); }
    // Takes over a plain button: touch state, target, colours and click listeners.
    void ReplaceComponent(widgets::Button& button);

    // Pointer click: counts only while interactable and highlighted (the pointer over the button).
    void OnClick() override;

protected:
    void Start() override;
    // True when the click went through.
    bool HandleClick();
};

class UIToggleBase : public ToggleColorChangeChildrenGraphics {
public:
    const engine::AudioClip* ac_click = nullptr;

    void Reset();
    engine::Event<>::Id AddEvent(std::function<void()> action) { return onClick.Add(std::move(action)); }
    void RemoveEvent(engine::Event<>::Id id) { onClick.Remove(id); }
    void RemoveAllEvents() { onClick.Clear(); }
    engine::Event<bool>::Id AddValueChangedListener(std::function<void(bool)> fn) {
        return onChange.Add(std::move(fn));
    }
    void RemoveValueChangedListener(engine::Event<bool>::Id id) { onChange.Remove(id); }

    // The toggle flips as any toggle does; the click event and the sound follow only while
    // highlighted, as for the button base.
    void OnClick() override;

protected:
    bool HandleClick();
};

// A button or toggle base whose click also carries stored values: a value given with a listener replaces
// the stored one, an empty one keeps it, and the values go out only when the click itself went through.
template <class Base, class T0>
class WithClickValue : public Base {
public:
    engine::Event<T0> onClick_with_params;
    std::optional<T0> GenericValue;

    typename engine::Event<T0>::Id AddEvent(std::function<void(T0)> action, std::optional<T0> value) {
        if (value) GenericValue = std::move(value);
        return onClick_with_params.Add(std::move(action));
    }
    using Base::AddEvent;
    void OnClick() override {
        if (this->HandleClick()) onClick_with_params.Invoke(GenericValue.value_or(T0{}));
    }
};

template <class Base, class T0, class T1>
class WithClickValues : public Base {
public:
    engine::Event<T0, T1> onClick_with_params;
    std::optional<T0> GenericValue_0;
    std::optional<T1> GenericValue_1;

    typename engine::Event<T0, T1>::Id AddEvent(std::function<void(T0, T1)> action, std::optional<T0> v0,
                                                std::optional<T1> v1) {
        if (v0) GenericValue_0 = std::move(v0);
        if (v1) GenericValue_1 = std::move(v1);
        return onClick_with_params.Add(std::move(action));
    }
    using Base::AddEvent;
    void OnClick() override {
        if (this->HandleClick())
            onClick_with_params.Invoke(GenericValue_0.value_or(T0{}), GenericValue_1.value_or(T1{}));
    }
};

template <class T0>
using UIButtonBaseWith = WithClickValue<UIButtonBase, T0>;
template <class T0, class T1>
using UIButtonBaseWith2 = WithClickValues<UIButtonBase, T0, T1>;
template <class T0>
using UIToggleBaseWith = WithClickValue<UIToggleBase, T0>;
template <class T0, class T1>
using UIToggleBaseWith2 = WithClickValues<UIToggleBase, T0, T1>;

// Shadow-type effects kept in a list by images and texts.
class EffectList {
public:
    bool is_folded_managing_effect = false;
    std::vector<engine::Ref<widgets::Shadow>> list_comp_effect;

    // Adds an effect of that kind to the object and forgets effects destroyed meanwhile.
    template <class E>
    E* AddEffectComponent(engine::Object* owner) {
        DropDead();
        E* e = owner->AddComponent<E>();
        list_comp_effect.emplace_back(e);
        return e;
    }
    // Destroys effect i (nothing for an index outside the list).
    void RemoveEffectComponent(int i);
    void DropDead();
};

class UIImageBase : public widgets::UISprite, public EffectList {
public:
    bool is_horizontal_flip = false;
    bool is_vertical_flip = false;

    template <class E>
    E* AddEffectComponent() {
        return EffectList::AddEffectComponent<E>(gameObject());
    }
    // Takes over the picture, colour, touch area and kind of a plain sprite.
    void ReplaceComponent(const widgets::UISprite& image);

    void Draw(engine::Canvas& canvas, const widgets::ScreenRect& rect, float alpha) override;
};

class UITextBase : public widgets::Label, public EffectList {
public:
    UITextBase() { Reset(); }
    // Default set-up of a fresh text: centred, running past its box both ways.
    void Reset();

    template <class E>
    E* AddEffectComponent() {
        return EffectList::AddEffectComponent<E>(gameObject());
    }
    // Takes over text, style, size, colour codes, alignment, overflow and fitting, colour and touch area.
    void ReplaceComponent(const widgets::Label& text);
};

// Applies one colour to every widget below it, each frame.
class ColorChangeChildrenGraphics : public engine::Component {
public:
    StatusColorOption status_color_option = StatusColorOption::AlphaOnly;
    engine::Color change_color = engine::Color::white();

    void ChangeColor(engine::Color c);

protected:
    void Update() override;

private:
    void Apply();
};

// Copies its own widget's colour to a list of target widgets, each frame.
class ImageColorChange : public engine::Component {
public:
    int status_follow_option = 0;
    std::vector<engine::Ref<widgets::Widget>> list_graphic_target;

    void AddChangeTarget(widgets::Widget* w);
    void RemoveChangeTarget(widgets::Widget* w);

protected:
    void Update() override;
};

// Copies a target widget's colour to its own widget after each frame's updates.
class ImageColorFollow : public engine::Component {
public:
    int status_follow_option = 0;
    engine::Ref<widgets::Widget> graphic_target;

    void SetFollowTarget(widgets::Widget* w) { graphic_target.Reset(w); }
    void RemoveFollowTarget() { graphic_target.Reset(); }

protected:
    void LateUpdate() override;
};

}  // namespace ZuvFramework::UI
