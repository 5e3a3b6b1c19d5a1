/*
 * Shows and hides popups by switching their objects on and off, with optional open and close
 * animations. Switching on leads through OnEnable and OnEnablePopup to OnOpenPopup. An animated
 * close takes a longer way: ClosePopup plays the Close state, Step carries it to its end, Leave
 * calls the attached callbacks, and OnCloseAnimationEnd fires the end events before the base
 * ClosePopup hides the object. That chain needs a PopupAnimatorCallback marked Close on the Close
 * state.
 */
#include "ui/UIPopupBase.h"

#include "engine/Heap.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/EscapeEventManager.h"
#include "ui/PopupManager.h"

namespace ZuvFramework::UI {

void UIPopupBase::OnEnable() {
    OnEnablePopup();
}

void UIPopupBase::OnEnablePopup() {
    // Counted up before the assignment, so 0 stays the mark of a popup never opened.
    open_seq_ = ++s_open_counter;
    OnOpenPopup();
}

void UIPopupBase::OpenPopup() {
    gameObject()->SetActive(true);
}

void UIPopupBase::OpenPopup(const Action& action) {
    OpenPopup();
    if (action) action();
}

void UIPopupBase::OnOpenPopup() {
    if (auto_close_time != 0) engine::StartRoutine(*this, WaitAutoClose());
}

engine::Routine UIPopupBase::WaitAutoClose() {
    co_await engine::WaitForSecondsRealtime(auto_close_time);
    // Virtual, so an animated popup plays its close here too.
    ClosePopup();
}

void UIPopupBase::ClosePopup() {
    gameObject()->SetActive(false);
    if (auto* pm = PopupManager::Instance()) pm->ResetOpenedPopup();
    OnClosePopup();
    // What the popup's drawing freed goes back to the system while the player looks at what is under it.
    engine::Heap::ReturnFreed();
}

namespace detail {
void RegisterEscapeClose() {
    // Asks the manager at the key press, not at registration, so the popup remembered at that
    // moment is the one closed.
    static const Action close = [] {
        if (auto* pm = PopupManager::Instance()) pm->CloseOpenedPopup();
    };
    Event::EscapeEventManager::Instance()->AddEscapeEvent(close);
}
void UnregisterEscapeClose() {
    Event::EscapeEventManager::Instance()->RemoveEscapeEvent();
}
void SetEscapable(bool on) {
    Event::EscapeEventManager::Instance()->Is_Escapable(on);
}
}  // namespace detail

// ---- animator ----

void PopupAnimatorCallback::OnStateExit(PopupAnimator& animator) {
    auto* popup = animator.GetComponent<UIPopupAnimationBase>();
    if (!popup) return;
    if (status_popup_animation == StatusPopupAnimation::Close)
        popup->OnCloseAnimationEnd();
    else
        popup->OnOpenAnimationEnd();
}

PopupAnimator::State* PopupAnimator::FindState(const std::string& name) {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

void PopupAnimator::Play(const std::string& name) {
    State* s = FindState(name);
    if (!s) {
        engine::Log::Warning("popup animator on {}: no state {}", gameObject()->name, name);
        return;
    }
    // Closing in the middle of the opening leaves Open first, so its exit callbacks still run.
    if (!current_.empty()) Leave();
    current_ = name;
    time_ = 0;
    if (s->sample) s->sample(0);
}

void PopupAnimator::Leave() {
    // Emptied before the callbacks run, so that a Play from one of them does not leave the same
    // state again.
    std::string left = std::exchange(current_, {});
    State* s = FindState(left);
    if (!s) return;
    auto behaviours = s->behaviours;  // a callback may play another state
    for (auto& b : behaviours) b->OnStateExit(*this);
}

void PopupAnimator::Step(float dt) {
    State* s = current_.empty() ? nullptr : FindState(current_);
    if (!s) return;
    time_ += dt;
    // Capped at 1, so the last sample is exact: 0.21 s of a 0.2 s state gives 1. A length of 0
    // ends at the first step.
    float t = s->length > 0 ? std::min(1.f, time_ / s->length) : 1.f;
    if (s->sample) s->sample(t);
    if (t >= 1) Leave();
}

void PopupAnimator::Update() {
    Step(engine::Time::unscaledDeltaTime());
}

// Switched off mid-state: the state is dropped without its exit, as a fresh opening restarts it.
void PopupAnimator::OnDisable() {
    current_.clear();
}

// ---- animated popup ----

PopupAnimator* UIPopupAnimationBase::AniPopup() {
    if (!ani_popup) ani_popup = GetComponent<PopupAnimator>();
    return ani_popup;
}

void UIPopupAnimationBase::OnEnablePopup() {
    if (auto* a = AniPopup()) a->Play("Open");
    UIPopupBase::OnEnablePopup();
}

void UIPopupAnimationBase::ClosePopup() {
    if (!gameObject()->activeInHierarchy()) return;  // nothing to animate; it is not shown
    if (auto* a = AniPopup())
        a->Play("Close");
    else
        OnCloseAnimationEnd();  // without an animator the close ends at once
}

void UIPopupAnimationBase::ClosePopup(Action action) {
    // Added first, because without an animator ClosePopup reaches the end events before it
    // returns.
    uevent_end_once.Add(std::move(action));
    ClosePopup();
}

void UIPopupAnimationBase::ClosePopup(engine::Event<> ev) {
    // Replaces whatever was queued, while the Action overload appends.
    uevent_end_once = std::move(ev);
    ClosePopup();
}

void UIPopupAnimationBase::OnOpenAnimationEnd() {
    engine::Log::Info("open animation is ended");
}

void UIPopupAnimationBase::OnCloseAnimationEnd() {
    uevent_end.Invoke();
    // Taken out before it runs, so an action added by one of these callbacks waits for the next
    // close.
    engine::Event<> once = std::move(uevent_end_once);
    uevent_end_once.Clear();
    once.Invoke();
    UIPopupBase::ClosePopup();
    engine::Log::Info("close animation is ended");
}

}  // namespace ZuvFramework::UI
