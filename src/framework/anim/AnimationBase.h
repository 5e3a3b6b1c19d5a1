/*
 * AnimationBase keeps the clock, the cycle count and the playing flag, and its subclasses plug in
 * through virtual methods: ApplyValue to show a fraction of the cycle, CheckCycle to act when one
 * finishes, Stop to restore a resting state. VariableAnimationBase adds a start and an end number
 * for subclasses that animate a single float. Settings are public fields read as the animation
 * runs, so a change made during play takes effect from the next pass.
 */
#pragma once
// Small scene components that animate one value over a fixed time, optionally for a set number of
// cycles, and fire an end event.
#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/core/EnumReflection.h"
#include "widgets/Events.h"

namespace widgets {
// Only pointers to these are held here, so the full definitions are needed just in the source
// file.
class UISprite;
class Widget;
}  // namespace widgets

namespace ZuvFramework {

class AnimationBase : public engine::Component {
public:
    using EndEvent = engine::Event<>;

    bool is_autoplay = false;
    int32_t animation_cycle = 0;  // 0 plays forever
    // Cycles finished since Play; it does not move while animation_cycle is 0.
    int32_t now_cycle_count = 0;
    float animation_time = 0;
    // Seconds into the current cycle, from 0 to animation_time.
    float now_time = 0;
    EndEvent ue_end_event;

    bool IsPlaying() const { return is_play; }

    virtual EndEvent::Id AddEvent(EndEvent::Handler handler) { return ue_end_event.Add(std::move(handler)); }
    virtual void RemoveEvent(EndEvent::Id id) { ue_end_event.Remove(id); }
    // Replaces every handler added so far, unlike AddEvent.
    virtual void SetEvent(EndEvent event) { ue_end_event = std::move(event); }
    virtual void RemoveAllEvents() { ue_end_event.Clear(); }

    virtual void Play();
    void Play(EndEvent::Handler handler);
    void PlayWithEvent(EndEvent event);
    virtual void ContinuePlay(float time);
    virtual void End();
    // Halts without firing ue_end_event; End is the path that fires it.
    virtual void Stop() { is_play = false; }
    // Applies the value at now_time / animation_time, then advances or checks the cycle.
    virtual void ProcessAnimation();
    virtual void CheckCycle();
    // Tests for equality, so it must be asked after each single increment, as CheckCycle does.
    virtual bool IsRemainAnimationCycle() const {
        return animation_cycle == 0 || animation_cycle != now_cycle_count;
    }

protected:
    void OnEnable() override;
    void LateUpdate() override;
    // The member's value at a fraction of the cycle (0..1).
    virtual void ApplyValue(float fraction) {}
    // A duration of zero or less counts as finished, which avoids the division and applies the end
    // value at once.
    float Fraction() const { return animation_time > 0 ? now_time / animation_time : 1.f; }

    bool is_play = false;
};

class VariableAnimationBase : public AnimationBase {
public:
    // The unit is the subclass's: fill amount, alpha or number of turns.
    float start_value = 0;
    float end_value = 1;

    float NowValue() const { return engine::Mathf::Lerp(start_value, end_value, Fraction()); }

    // Declaring Play here hides the base overload that takes a handler; it is reachable only
    // through an AnimationBase reference, where its inner call still dispatches to this override.
    void Play() override;
    void Play(float start, float end, float time);
    void Play(float start, float end, float time, EndEvent event);
    void ContinuePlay(float time) override;
    void ContinuePlay(float start, float end, float time);
};

class AnimationFilledAmount : public VariableAnimationBase {
public:
    // Filled by the first lookup on the own object when unset, then kept.
    widgets::UISprite* img_this = nullptr;
    void Stop() override;

protected:
    void ApplyValue(float fraction) override;
    widgets::UISprite* Image();
};

class AnimationGraphicAlpha : public VariableAnimationBase {
public:
    widgets::Widget* gp_this = nullptr;
    void Stop() override;

protected:
    void ApplyValue(float fraction) override;
    widgets::Widget* Graphic();
};

TAVRIN_ENUM(StatusRotateAxis, X = 0, Y = 1, Z = 2)

class AnimationRotate : public VariableAnimationBase {
public:
    StatusRotateAxis status_rotate_axis = StatusRotateAxis::Z;
    bool is_left_rotate = false;
    void Stop() override;

protected:
    void ApplyValue(float fraction) override;
    engine::Vector3 Euler(float turns) const;
};

// Decides both which position is captured and which one is written, so start and end points must
// be given in the same space.
TAVRIN_ENUM(StatusPositionStandard, World = 0, Local = 1)

class AnimationPosition : public AnimationBase {
public:
    StatusPositionStandard status_position_standard = StatusPositionStandard::World;
    engine::Vector3 v3_start_position{};
    engine::Vector3 v3_end_position{};
    // One-shot requests: the next LateUpdate overwrites the matching position and clears the flag.
    bool is_my_pos_to_start_pos = false;
    bool is_my_pos_to_end_pos = false;
    engine::Transform* t_target = nullptr;  // own transform when unset
    void Stop() override;

protected:
    void LateUpdate() override;
    void ApplyValue(float fraction) override;
    engine::Transform* Target() { return t_target ? t_target : transform(); }
    void SetTargetPosition(engine::Vector3 p);
};

class AnimationFlicker : public AnimationBase {
public:
    engine::Object* obj_target = nullptr;
    // Overwritten from the target's active state at each enable when obj_target is set.
    bool is_start_value = false;
    void Stop() override;
    void CheckCycle() override;

protected:
    void OnEnable() override;
};

class AnimationTrembled : public AnimationBase {
public:
    float ani_time = 0;        // seconds of trembling per cycle
    float ani_time_delay = 0;  // seconds between jumps (real time)
    // Largest offset to either side: x of 5 lets a jump land from 5 left to 5 right of the origin.
    engine::Vector2 v2_max_boundery{};
    engine::Transform* t_target = nullptr;
    // Local x and y taken once in Awake; a target moved or swapped later is still pulled back to
    // this point.
    engine::Vector2 v2_origin_pos{};

    void Play() override;
    void Stop() override;
    void CheckCycle() override;

protected:
    void Awake() override;
    engine::Routine WaitTremble();
    engine::Transform* Target() { return t_target ? t_target : transform(); }
    // The current tremble, kept so Play, CheckCycle and Stop can end it before it writes again.
    engine::RoutineHandle crt_tremble;
};

// Forwards numbered events of an animation clip to configured handlers.
class AnimationEventCallbackBase : public engine::Component {
public:
    // The position in this list is the event number, so the order of AddCallbackMethod calls
    // matters; the first one added answers to 0.
    std::vector<engine::Event<>> ue_callback;
    void AddCallbackMethod(engine::Event<> event) { ue_callback.push_back(std::move(event)); }
    void CallbackEvent(int n);
};

TAVRIN_ENUM(StatusRotateSpace, Self = 0, World = 1)

// Turns its object while the pointer that pressed it is dragged.
class RotateObjectBase : public engine::Component, public widgets::PointerHandler {
public:
    engine::Vector2 v2_rotate_spd{1, 1};
    StatusRotateSpace status_rotate = StatusRotateSpace::Self;
    bool is_allowed = true;
    // True between an accepted press and its release; drags are ignored otherwise.
    bool is_hit = false;

    void AllowRotate(bool allowed) { is_allowed = allowed; }
    void OnPress(bool pressed) override;
    // Movement in screen pixels (x right, y down).
    void OnDrag(engine::Vector2 delta) override;
};

}  // namespace ZuvFramework
