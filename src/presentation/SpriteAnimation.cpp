/*
 * Plays sprite lists frame by frame on a sprite renderer, choosing the list by direction and
 * behaviour. Lists are registered with SetSprites; Play then selects a pair and starts a chain of
 * WaitFrame routines, each of which shows one frame, waits, and starts the next. All steps share
 * ani_count, next_due_ and chain_. Raising chain_ invalidates the running chain, because a routine
 * compares its own number after each wait and quits on a mismatch.
 */
#include "presentation/SpriteAnimation.h"

#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace Tavrin {

std::string SpriteAnimation::AnimationKey(StatusDirection d, StatusBehaviour b) {
    std::string key(ZuvFramework::EnumName(d));
    key += ZuvFramework::EnumName(b);
    return key;
}

engine::SpriteRenderer* SpriteAnimation::Spren_this() {
    if (!spren_this) {
        spren_this = GetComponent<engine::SpriteRenderer>();
        if (!spren_this)
            engine::Log::Warning("SpriteAnimation on {} has no sprite renderer", gameObject()->name);
    }
    return spren_this;
}

void SpriteAnimation::SetSprites(StatusDirection d, StatusBehaviour b, const SpriteList& frames) {
    SetSprites(d, b, &frames);
}

// Keeps the pointer, not a copy, so the list must outlive its registration. The first list for a
// key wins; replacing it takes ClearAllSprite first.
void SpriteAnimation::SetSprites(StatusDirection d, StatusBehaviour b, const SpriteList* frames) {
    if (!frames || frames->empty()) return;
    dic_sprites_data.try_emplace(AnimationKey(d, b), frames);
}

void SpriteAnimation::ClearAllSprite() {
    dic_sprites_data.clear();
}

const SpriteList* SpriteAnimation::CurrentSet() const {
    auto it = dic_sprites_data.find(AnimationKey(e_StatusDirection, e_StatusBehaviour));
    return it == dic_sprites_data.end() ? nullptr : it->second;
}

void SpriteAnimation::ShowFrame(int index) {
    const SpriteList* set = CurrentSet();
    if (!set || index < 0 || index >= static_cast<int>(set->size())) return;
    if (auto* r = Spren_this()) r->sprite((*set)[static_cast<size_t>(index)]);
}

void SpriteAnimation::SetMirroring(bool is_flip) {
    if (auto* r = Spren_this()) r->flipX(e_StatusDirection == StatusDirection::Side && is_flip);
}

void SpriteAnimation::StopFrames() {
    ++chain_;
    engine::StopRoutine(crt_frames);
}

// Cuts the old chain before starting another, otherwise two chains would advance ani_count
// together. On an inactive object nothing is started.
void SpriteAnimation::StartFrames(float wait_time) {
    StopFrames();
    if (!gameObject()->activeInHierarchy()) return;
    next_due_ = engine::Time::realtimeAsDouble() + (wait_time > 0 ? wait_time : 0);
    crt_frames = engine::StartRoutine(*this, WaitFrame(chain_, wait_time));
}

void SpriteAnimation::Play(StatusDirection direction, StatusBehaviour behaviour, bool p_is_looping,
                           bool p_is_off, bool is_flip, bool is_force, float speed_rate, float wait_time) {
    // Repeating the current pair only updates the mirroring: the frames run on, and the new loop,
    // speed and wait values are ignored. Restarting needs is_force.
    if (!is_force && direction == e_StatusDirection && behaviour == e_StatusBehaviour) {
        SetMirroring(is_flip);
        return;
    }
    e_StatusDirection = direction;
    e_StatusBehaviour = behaviour;
    // Without a list the pair still changes, and a chain already running ends at its next step.
    if (CurrentSet()) {
        ani_count = 0;
        is_looping = p_is_looping;
        is_off = p_is_off;
        animation_speed_rate = speed_rate;
        // Other behaviours leave the sorting order as it was last set.
        if (behaviour == StatusBehaviour::AttackFX)
            if (auto* r = Spren_this()) r->sortingOrder(direction == StatusDirection::Back ? 0 : 2);
        StartFrames(wait_time);
    }
    SetMirroring(is_flip);
}

void SpriteAnimation::ChangeSpriteImmediately(StatusDirection direction, StatusBehaviour behaviour) {
    e_StatusDirection = direction;
    e_StatusBehaviour = behaviour;
    ani_count = 0;
    ShowFrame(0);
}

void SpriteAnimation::Stop() {
    if (!CurrentSet()) return;
    ani_count = 0;
    ShowFrame(0);
    StopFrames();
}

void SpriteAnimation::Resume() {
    ani_count = 0;
    StartFrames(0);
}

// The callback fires once, when ani_count reaches frame. With 2 it runs after frames 0 and 1 have
// had their time, just before frame 2 is shown; 0 never matches, as the count is raised before the
// test.
void SpriteAnimation::SetFrameEvent(int frame, std::function<void()> callback) {
    event_frame = frame;
    ua_frame_event = std::move(callback);
}

void SpriteAnimation::SetEndEvent(std::function<void()> callback) {
    ua_end_animation = std::move(callback);
}

void SpriteAnimation::ClearAllEvents() {
    event_frame = -1;
    ua_frame_event = nullptr;
    ua_end_animation = nullptr;
}

std::string SpriteAnimation::ReturnAnimationKey() const {
    return AnimationKey(e_StatusDirection, e_StatusBehaviour);
}

int SpriteAnimation::ReturnAnimationLength(const std::string& key) const {
    auto it = dic_sprites_data.find(key.empty() ? ReturnAnimationKey() : key);
    return it == dic_sprites_data.end() ? 0 : static_cast<int>(it->second->size());
}

// Ends the chain at its next check. Enabling the object again does not restart it; that takes
// Resume or a forced Play.
void SpriteAnimation::OnDisable() {
    ++chain_;
}

// One step of the frame chain. Frame times are counted from the start of the play, so a set of n
// frames lasts n x 0.075 x rate seconds whatever the frame rate.
engine::Routine SpriteAnimation::WaitFrame(uint64_t chain, float wait_time) {
    if (wait_time != 0)
        co_await engine::WaitForSecondsRealtime(
            static_cast<float>(next_due_ - engine::Time::realtimeAsDouble()));
    if (chain != chain_) co_return;
    ShowFrame(ani_count);
    const double step = static_cast<double>(animation_speed_rate) * kFrameTime;
    const double now = engine::Time::realtimeAsDouble();
    // After a long stall (the process was suspended) start counting afresh instead of racing.
    if (now - next_due_ > step) next_due_ = now;
    // Adding to the due time absorbs late wake-ups. At rate 1, a frame due at 10.000 sets the next
    // to 10.075; waking at 10.090 then sets 10.150 and waits only 0.060.
    next_due_ += step;
    co_await engine::WaitForSecondsRealtime(static_cast<float>(next_due_ - now));
    if (chain != chain_) co_return;

    ++ani_count;
    if (event_frame != -1 && ani_count == event_frame && ua_frame_event) {
        // Disarmed before the call, so the callback may arm the next one.
        auto fn = std::move(ua_frame_event);
        ua_frame_event = nullptr;
        event_frame = -1;
        fn();
        // The callback may have called Play or Stop, and going on would then disturb the new
        // state.
        if (chain != chain_) co_return;
    }
    const SpriteList* set = CurrentSet();
    if (!set) co_return;  // the current key has no frames: the last shown frame stays
    if (ani_count < static_cast<int>(set->size())) {
        crt_frames = engine::StartRoutine(*this, WaitFrame(chain, 0));
        co_return;
    }
    ani_count = 0;
    if (is_looping) {
        crt_frames = engine::StartRoutine(*this, WaitFrame(chain, 0));
        co_return;
    }
    if (is_off)
        if (auto* r = Spren_this()) r->sprite(nullptr);
    // Reached only by sets that do not loop. The callback is moved out first so that it can set
    // another end event, and it runs last so that it can start a new play.
    if (ua_end_animation) {
        auto fn = std::move(ua_end_animation);
        ua_end_animation = nullptr;
        fn();
    }
}

void ManuallySpriteAnimation::OnEnable() {
    if (!is_set_component) {
        SetSprites(StatusDirection::Default, StatusBehaviour::Default, list_spr_manually);
        is_set_component = true;
    }
    // Force is needed because the pair is the same on each enabling, and an unforced Play would
    // only set the mirroring.
    if (is_auto_play)
        Play(StatusDirection::Default, StatusBehaviour::Default, is_loop, false, false, true, speed_rate, 0);
}

}  // namespace Tavrin
