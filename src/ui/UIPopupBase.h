#pragma once
// Popup bases: a popup is an inactive object of the scene switched on to show it and off to hide it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/StatusPopup.h"

namespace ZuvFramework::UI {

using Action = std::function<void()>;

class UIPopupBase : public engine::Component {
public:
    float auto_close_time = 0;  // seconds of real time; 0 = never

    engine::Object* CachedObject() { return gameObject(); }
    engine::Transform* CachedTransform() { return transform(); }

    virtual void OpenPopup();
    virtual void OpenPopup(const Action& action);
    virtual engine::Routine WaitAutoClose();
    virtual void ClosePopup();
    virtual void OnOpenPopup();
    virtual void OnClosePopup() {}

    bool IsShown() const { return gameObject()->activeSelf(); }
    // Running count of openings, for showing popups in the order they opened.
    uint64_t OpenSequence() const { return open_seq_; }

protected:
    // Being switched on.
    void OnEnable() override;
    virtual void OnEnablePopup();

private:
    uint64_t open_seq_ = 0;
    static inline uint64_t s_open_counter = 0;
};

// Popups that take arguments. One or two: SetPopup, then open. Three: open, then SetPopup.
template <class... Args>
class UIPopupBaseWith;

template <class T>
class UIPopupBaseWith<T> : public UIPopupBase {
public:
    using UIPopupBase::OpenPopup;
    virtual void OpenPopup(T value) {
        SetPopup(value);
        OpenPopup();
    }
    virtual void SetPopup(T) {}
};

template <class T1, class T2>
class UIPopupBaseWith<T1, T2> : public UIPopupBase {
public:
    using UIPopupBase::OpenPopup;
    virtual void OpenPopup(T1 a, T2 b) {
        SetPopup(a, b);
        OpenPopup();
    }
    virtual void SetPopup(T1, T2) {}
};

template <class T1, class T2, class T3>
class UIPopupBaseWith<T1, T2, T3> : public UIPopupBase {
public:
    using UIPopupBase::OpenPopup;
    virtual void OpenPopup(T1 a, T2 b, T3 c) {
        OpenPopup();
        SetPopup(a, b, c);
    }
    virtual void SetPopup(T1, T2, T3) {}
};

namespace detail {
// Shared by every escapable popup: the back key closes the popup the manager remembers.
void RegisterEscapeClose();
void UnregisterEscapeClose();
void SetEscapable(bool on);
}  // namespace detail

// Popups that register closing the remembered popup as the back-key action while shown.
template <class Base>
class EscapableMixin : public Base {
protected:
    void OnEnablePopup() override {
        Base::OnEnablePopup();
        detail::RegisterEscapeClose();
    }

public:
    void OnClosePopup() override {
        detail::UnregisterEscapeClose();
        Base::OnClosePopup();
    }
};

// Popups that switch the back key off while shown.
template <class Base>
class UnescapableMixin : public Base {
protected:
    void OnEnablePopup() override {
        Base::OnEnablePopup();
        detail::SetEscapable(false);
    }
    void OnDisable() override {
        detail::SetEscapable(true);
        Base::OnDisable();
    }
};

using PopupBaseEscapable = EscapableMixin<UIPopupBase>;
template <class... Args>
using PopupBaseEscapableWith = EscapableMixin<UIPopupBaseWith<Args...>>;
using PopupBaseUnescapable = UnescapableMixin<UIPopupBase>;
template <class... Args>
using PopupBaseUnescapableWith = UnescapableMixin<UIPopupBaseWith<Args...>>;

// ---- animated popups ----

class PopupAnimator;

// Attached to an animation state: when the animator leaves the state it tells the popup.
class PopupAnimatorCallback {
public:
    StatusPopupAnimation status_popup_animation = StatusPopupAnimation::Open;
    void OnStateExit(PopupAnimator& animator);
};

// A small state animator for popups: named states that sample a function over their length in
// real time and then leave, notifying the callbacks attached to them.
class PopupAnimator : public engine::Component {
public:
    struct State {
        float length = 0.2f;
        std::function<void(float t)> sample;  // t from 0 to 1
        std::vector<std::shared_ptr<PopupAnimatorCallback>> behaviours;
    };
    void AddState(const std::string& name, State s) { states_[name] = std::move(s); }
    State* FindState(const std::string& name);
    void Play(const std::string& name);
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return !current_.empty(); }
    // Advances by dt seconds (Update feeds it the real frame time).
    void Step(float dt);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Leave();
    std::map<std::string, State> states_;
    std::string current_;
    float time_ = 0;
};

class UIPopupAnimationBase : public UIPopupBase {
public:
    std::string ani_name_open = "Open";
    std::string ani_name_close = "Close";
    engine::Event<> uevent_end;
    engine::Event<> uevent_end_once;

    PopupAnimator* AniPopup();

    void ClosePopup() override;
    virtual void ClosePopup(Action action);
    virtual void ClosePopup(engine::Event<> ev);
    void AddEvent(Action action) { uevent_end_once.Add(std::move(action)); }
    virtual void OnOpenAnimationEnd();
    virtual void OnCloseAnimationEnd();

protected:
    void OnEnablePopup() override;

private:
    PopupAnimator* ani_popup = nullptr;
};

}  // namespace ZuvFramework::UI
