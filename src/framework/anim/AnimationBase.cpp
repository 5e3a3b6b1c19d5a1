/*
 * Runs the animations from LateUpdate: while is_play is set, ProcessAnimation hands the clamped
 * fraction to the virtual ApplyValue, then either moves now_time on or calls CheckCycle, which
 * starts another cycle or ends with the event. Subclasses write the value to a sprite, a widget or
 * a transform, and two of them add their own work to CheckCycle. The last two classes stand
 * outside this loop and react to numbered calls and pointer input.
 */
#include "framework/anim/AnimationBase.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "widgets/Widget.h"

namespace ZuvFramework {

// ---- AnimationBase ----

void AnimationBase::OnEnable() {
    if (is_autoplay) Play();
}

void AnimationBase::LateUpdate() {
    if (is_play) ProcessAnimation();
}

void AnimationBase::Play() {
    now_cycle_count = 0;
    ContinuePlay(animation_time);
}

void AnimationBase::Play(EndEvent::Handler handler) {
    // The handler is added to those already present, so repeated calls pile up; PlayWithEvent
    // replaces the whole event instead.
    AddEvent(std::move(handler));
    Play();
}

void AnimationBase::PlayWithEvent(EndEvent event) {
    SetEvent(std::move(event));
    Play();
}

// Restarts the clock from zero but leaves now_cycle_count alone, which is how CheckCycle begins
// the next cycle without losing the count.
void AnimationBase::ContinuePlay(float time) {
    animation_time = time;
    now_time = 0;
    is_play = true;
}

void AnimationBase::End() {
    // Cleared before the handlers run, so a handler that calls Play again leaves the animation
    // running.
    is_play = false;
    ue_end_event.Invoke();
}

// With animation_time 1 and frames of 0.4 s, successive passes apply 0, 0.4, 0.8 and 1; the step
// to 1.2 is clamped to 1, and the fourth pass also checks the cycle.
void AnimationBase::ProcessAnimation() {
    ApplyValue(std::clamp(Fraction(), 0.f, 1.f));
    // The final value of a cycle shows for one frame before the cycle check.
    if (now_time >= animation_time)
        CheckCycle();
    else
        now_time = std::clamp(now_time + engine::Time::deltaTime(), 0.f, animation_time);
}

void AnimationBase::CheckCycle() {
    if (!is_play) return;
    // An endless animation skips the count. With animation_cycle 2 the count reaches 1 after the
    // first cycle, which continues, and 2 after the second, which ends.
    if (animation_cycle != 0) {
        ++now_cycle_count;
        if (!IsRemainAnimationCycle()) {
            End();
            return;
        }
    }
    ContinuePlay(animation_time);
}

// ---- VariableAnimationBase ----

void VariableAnimationBase::Play() {
    now_cycle_count = 0;
    now_time = 0;
    is_play = true;
}

void VariableAnimationBase::Play(float start, float end, float time) {
    start_value = start;
    end_value = end;
    animation_time = time;
    Play();
}

void VariableAnimationBase::Play(float start, float end, float time, EndEvent event) {
    SetEvent(std::move(event));
    Play(start, end, time);
}

// The time argument is ignored and animation_time stays as set; CheckCycle passes that same value,
// so looping is unaffected.
void VariableAnimationBase::ContinuePlay(float) {
    now_time = 0;
    is_play = true;
}

void VariableAnimationBase::ContinuePlay(float start, float end, float time) {
    start_value = start;
    end_value = end;
    animation_time = time;
    now_time = 0;
    is_play = true;
}

// ---- AnimationFilledAmount ----

widgets::UISprite* AnimationFilledAmount::Image() {
    if (!img_this) {
        img_this = GetComponent<widgets::UISprite>();
        // Set only when the sprite is looked up here; one assigned to img_this beforehand keeps
        // its own type.
        if (img_this) img_this->type = widgets::UISprite::Type::Filled;
    }
    return img_this;
}

void AnimationFilledAmount::ApplyValue(float) {
    if (auto* img = Image()) img->fillAmount = NowValue();
}

void AnimationFilledAmount::Stop() {
    VariableAnimationBase::Stop();
    // Stopping empties the sprite whatever start_value is, while the alpha animation below goes
    // back to its start_value.
    if (auto* img = Image()) img->fillAmount = 0;
}

// ---- AnimationGraphicAlpha ----

widgets::Widget* AnimationGraphicAlpha::Graphic() {
    if (!gp_this) gp_this = GetComponent<widgets::Widget>();
    return gp_this;
}

void AnimationGraphicAlpha::ApplyValue(float) {
    if (auto* g = Graphic()) g->color.a = NowValue();
}

void AnimationGraphicAlpha::Stop() {
    VariableAnimationBase::Stop();
    if (auto* g = Graphic()) g->color.a = start_value;
}

// ---- AnimationRotate ----

engine::Vector3 AnimationRotate::Euler(float turns) const {
    // Values count whole turns: 0.5 gives 180 degrees with is_left_rotate and -180 without.
    const float e = (is_left_rotate ? 360.f : -360.f) * turns;
    switch (status_rotate_axis) {
        case StatusRotateAxis::X:
            return {e, 0, 0};
        case StatusRotateAxis::Y:
            return {0, e, 0};
        case StatusRotateAxis::Z:
            break;
    }
    return {0, 0, e};
}

void AnimationRotate::ApplyValue(float fraction) {
    // The angles are interpolated as plain numbers rather than as rotations, so an end_value of 2
    // really sweeps 720 degrees instead of taking the shortest way.
    const engine::Vector3 a = Euler(start_value), b = Euler(end_value);
    transform()->SetEulerAngles(a + (b - a) * fraction);
}

void AnimationRotate::Stop() {
    VariableAnimationBase::Stop();
    transform()->SetEulerAngles(Euler(start_value));
}

// ---- AnimationPosition ----

void AnimationPosition::SetTargetPosition(engine::Vector3 p) {
    if (status_position_standard == StatusPositionStandard::World)
        Target()->SetPosition(p);
    else
        Target()->SetLocalPosition(p);
}

void AnimationPosition::LateUpdate() {
    auto own = [&] {
        return status_position_standard == StatusPositionStandard::World ? transform()->position()
                                                                         : transform()->localPosition();
    };
    // Each flag captures a position once and clears itself, playing or not. This comes before
    // ProcessAnimation so the first applied value already uses the captured point. The position
    // read is this object's own, even when t_target is set.
    if (is_my_pos_to_start_pos) {
        is_my_pos_to_start_pos = false;
        v3_start_position = own();
    }
    if (is_my_pos_to_end_pos) {
        is_my_pos_to_end_pos = false;
        v3_end_position = own();
    }
    if (is_play) ProcessAnimation();
}

void AnimationPosition::ApplyValue(float fraction) {
    SetTargetPosition(v3_start_position + (v3_end_position - v3_start_position) * fraction);
}

void AnimationPosition::Stop() {
    AnimationBase::Stop();
    SetTargetPosition(v3_start_position);
}

// ---- AnimationFlicker ----

void AnimationFlicker::OnEnable() {
    // Recorded before the base call, which may start playing; Stop puts the target back into this
    // state.
    if (obj_target) is_start_value = obj_target->activeSelf();
    AnimationBase::OnEnable();
}

void AnimationFlicker::CheckCycle() {
    if (!is_play) return;
    // One toggle per finished cycle, made before the base check so that end handlers see the new
    // state. A target that starts active with animation_cycle 3 goes off, on, off and stays off.
    if (obj_target) obj_target->SetActive(!obj_target->activeSelf());
    AnimationBase::CheckCycle();
}

void AnimationFlicker::Stop() {
    AnimationBase::Stop();
    if (obj_target) obj_target->SetActive(is_start_value);
}

// ---- AnimationTrembled ----

void AnimationTrembled::Awake() {
    const engine::Vector3 p = Target()->localPosition();
    v2_origin_pos = {p.x, p.y};
}

engine::Routine AnimationTrembled::WaitTremble() {
    float t = 0;
    // Offsets are taken from the stored origin, not the current position, so jumps never drift.
    // With ani_time 0.5 and a delay of 0.2, t runs 0, 0.2, 0.4 and the loop leaves at 0.6 after
    // three jumps.
    while (t < ani_time) {
        Target()->SetLocalPosition(
            {v2_origin_pos.x + engine::Random::Range(-v2_max_boundery.x, v2_max_boundery.x),
             v2_origin_pos.y + engine::Random::Range(-v2_max_boundery.y, v2_max_boundery.y), 0});
        co_await engine::WaitForSecondsRealtime(ani_time_delay);
        // A zero delay would never advance the trembling time.
        t += ani_time_delay > 0 ? ani_time_delay : ani_time;
    }
    Target()->SetLocalPosition({v2_origin_pos.x, v2_origin_pos.y, 0});
}

void AnimationTrembled::Play() {
    // A routine still running from an earlier call would write the same position as the new one,
    // so it is stopped first.
    engine::StopRoutine(crt_tremble);
    crt_tremble = engine::StartRoutine(*this, WaitTremble());
    AnimationBase::Play();
}

void AnimationTrembled::CheckCycle() {
    if (!is_play) return;
    engine::StopRoutine(crt_tremble);
    crt_tremble = engine::StartRoutine(*this, WaitTremble());
    AnimationBase::CheckCycle();
}

void AnimationTrembled::Stop() {
    AnimationBase::Stop();
    engine::StopRoutine(crt_tremble);
    // A routine stopped midway never reaches its own final reset, so the origin is restored here.
    Target()->SetLocalPosition({v2_origin_pos.x, v2_origin_pos.y, 0});
}

// ---- AnimationEventCallbackBase ----

void AnimationEventCallbackBase::CallbackEvent(int n) {
    if (n < 0 || static_cast<size_t>(n) >= ue_callback.size()) {
        engine::Log::Warning("{}: no animation event {}", gameObject()->name, n);
        return;
    }
    ue_callback[static_cast<size_t>(n)].Invoke();
}

// ---- RotateObjectBase ----

void RotateObjectBase::OnPress(bool pressed) {
    if (is_allowed) is_hit = pressed;
}

void RotateObjectBase::OnDrag(engine::Vector2 delta) {
    if (!is_hit) return;
    // Screen y grows downwards; pointer up turns the object forwards about x.
    const engine::Vector3 euler{-delta.y * v2_rotate_spd.y, -delta.x * v2_rotate_spd.x, 0};
    // At the default speeds, a move of 10 pixels up (delta.y -10) gives 10 about x, and 10 pixels
    // to the right give -10 about y.
    const engine::Quaternion turn = engine::Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (status_rotate == StatusRotateSpace::Self)
        transform()->SetLocalRotation(transform()->localRotation() * turn);
    else
        transform()->SetRotation(turn * transform()->rotation());
}

}  // namespace ZuvFramework
