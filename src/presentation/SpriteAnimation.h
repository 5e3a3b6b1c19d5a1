#pragma once
// Flip-book players for the field: frame sets by direction and behaviour, shown on the object's
// sprite renderer at 0.075 s of real time per frame.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/core/EnumReflection.h"

namespace engine {
struct Sprite;
class SpriteRenderer;
}  // namespace engine

namespace Tavrin {

TAVRIN_ENUM(StatusDirection, Front = 0, Side = 1, Back = 2, Default = 3)
TAVRIN_ENUM(StatusBehaviour, Idle = 0, Walk = 1, Attack = 2, Skill = 3, AttackFX = 4, SkillFX = 5,
            Default = 6)

using SpriteList = std::vector<const engine::Sprite*>;

class SpriteAnimation : public engine::Component {
public:
    static constexpr float kFrameTime = 0.075f;

    // "FrontIdle", "DefaultDefault", ...
    static std::string AnimationKey(StatusDirection d, StatusBehaviour b);

    engine::SpriteRenderer* Spren_this();

    // Registers a frame set by reference (catalogue lists outlive every animator). An empty list or a
    // key already registered is ignored: the first registration wins until ClearAllSprite.
    void SetSprites(StatusDirection d, StatusBehaviour b, const SpriteList& frames);
    void SetSprites(StatusDirection d, StatusBehaviour b, const SpriteList* frames);
    void ClearAllSprite();

    void Play(StatusDirection direction, StatusBehaviour behaviour, bool is_looping, bool is_off,
              bool is_flip, bool is_force, float speed_rate = 1.f, float wait_time = 0.f);
    void ChangeSpriteImmediately(StatusDirection direction, StatusBehaviour behaviour);
    void Stop();
    void Resume();

    void SetFrameEvent(int frame, std::function<void()> callback);
    void SetEndEvent(std::function<void()> callback);
    void ClearAllEvents();

    std::string ReturnAnimationKey() const;
    int ReturnAnimationLength(const std::string& key = {}) const;

    // Fields, in declaration order.
    engine::SpriteRenderer* spren_this = nullptr;
    std::unordered_map<std::string, const SpriteList*> dic_sprites_data;
    int ani_count = 0;
    int event_frame = -1;
    bool is_looping = false;
    bool is_off = false;
    float animation_speed_rate = 1.f;
    std::function<void()> ua_frame_event;
    std::function<void()> ua_end_animation;
    StatusDirection e_StatusDirection = StatusDirection::Default;
    StatusBehaviour e_StatusBehaviour = StatusBehaviour::Default;

    bool IsFramesRunning() const { return engine::IsRoutineRunning(crt_frames); }

protected:
    void OnDisable() override;

private:
    const SpriteList* CurrentSet() const;
    void ShowFrame(int index);
    void SetMirroring(bool is_flip);
    void StopFrames();
    void StartFrames(float wait_time);
    engine::Routine WaitFrame(uint64_t chain, float wait_time);

    engine::RoutineHandle crt_frames;
    uint64_t chain_ = 0;   // bumps whenever the running chain is replaced or stopped
    double next_due_ = 0;  // real time at which the shown frame's time is up
};

// A single Default/Default set given in the scene, played by itself when the object is shown.
class ManuallySpriteAnimation : public SpriteAnimation {
public:
    SpriteList list_spr_manually;
    bool is_loop = true;
    bool is_auto_play = true;
    float speed_rate = 1.f;
    bool is_set_component = false;

protected:
    void OnEnable() override;
};

// Marks the shadow picture under a unit; no data and no behaviour.
class ShadowSpriteAnimation : public engine::Component {};

}  // namespace Tavrin
