#pragma once
// A state animator: named clips of keyframed curves (position, scale, rotation, colour or any float)
// and events at times. Events are delivered as messages to the animator's own object, so a component
// there that registered "OnEndTwinLogo" gets called when the clip reaches that time.
//
//   auto& clip = animator->AddClip("Intro", 2.5f);
//   clip.LocalPosition(logo->transform(), {{0, {0, -40, 0}}, {0.6f, {0, 0, 0}}});
//   clip.Color([w](engine::Color c) { w->color = c; }, {{0, {1, 1, 1, 0}}, {0.5f, {1, 1, 1, 1}}});
//   clip.Event(2.5f, "OnEndTwinLogo");
//   animator->Play("Intro");
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

template <class V>
struct Keyframe {
    float time;
    V value;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop)
        : name_(std::move(name)), length_(length), loop_(loop) {}

    AnimationClip& LocalPosition(Transform* t, std::vector<Keyframe<Vector3>> keys);
    AnimationClip& LocalScale(Transform* t, std::vector<Keyframe<Vector3>> keys);
    AnimationClip& RotationZ(Transform* t, std::vector<Keyframe<float>> keys);
    AnimationClip& Color(std::function<void(engine::Color)> apply, std::vector<Keyframe<engine::Color>> keys);
    AnimationClip& Float(std::function<void(float)> apply, std::vector<Keyframe<float>> keys);
    AnimationClip& Vector(std::function<void(Vector3)> apply, std::vector<Keyframe<Vector3>> keys);
    // The message sent to the animator's object when playback passes this time.
    AnimationClip& Event(float time, std::string message);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    // Applies every curve at a time into the clip (linear between keys, held outside them).
    void Sample(float t) const;
    struct ClipEvent {
        float time;
        std::string message;
    };
    const std::vector<ClipEvent>& events() const { return events_; }

private:
    struct FloatTrack {
        std::vector<Keyframe<float>> keys;
        std::function<void(float)> apply;
    };
    struct VectorTrack {
        std::vector<Keyframe<Vector3>> keys;
        std::function<void(Vector3)> apply;
    };
    struct ColorTrack {
        std::vector<Keyframe<engine::Color>> keys;
        std::function<void(engine::Color)> apply;
    };
    std::string name_;
    float length_;
    bool loop_;
    std::vector<FloatTrack> floats_;
    std::vector<VectorTrack> vectors_;
    std::vector<ColorTrack> colors_;
    std::vector<ClipEvent> events_;
};

class Animator : public Component {
public:
    float speed = 1;
    bool unscaledTime = false;
    // Clip played when the component first becomes active (none when empty).
    std::string defaultState;

    AnimationClip& AddClip(const std::string& state, float length, bool loop = false);
    const AnimationClip* FindClip(const std::string& state) const;
    // Starts a state from a normalised time (0 = its start). Unknown states are logged and ignored.
    void Play(const std::string& state, float normalizedTime = 0);
    void Play(int stateHash, float normalizedTime = 0);
    static int StringToHash(const std::string& state);

    const std::string& currentState() const { return current_; }
    int currentStateHash() const { return StringToHash(current_); }
    bool IsInState(const std::string& state) const { return current_ == state; }
    // Seconds into the current state, and as a fraction of its length (past 1 once a clip has ended).
    float time() const { return time_; }
    float normalizedTime() const;
    // Playing and not yet at the end of a non-looping clip.
    bool isPlaying() const { return playing_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Advance(float dt);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);

    std::vector<AnimationClip> clips_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    bool firedStart_ = false;
    bool startedDefault_ = false;
};

}  // namespace engine
