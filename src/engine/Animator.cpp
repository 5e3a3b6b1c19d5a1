/*
 * Plays named clips of keyframed curves on a game object and sends timed messages to it.
 * Clip-building calls sort their keys and store each curve beside a setter; sampling evaluates the
 * curves at a time and passes the results to those setters. Play selects a state and poses it at
 * once, while its events wait for the next Update, which moves time forward, samples, then fires
 * what the step crossed. Event handlers run in the middle of that step and may change the
 * animator, so state is saved or updated before they are called.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Time.h"

namespace engine {

namespace {
template <class V, class L>
V Evaluate(const std::vector<Keyframe<V>>& keys, float t, L lerp) {
    if (keys.empty()) return V{};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Stops at the first key not before t, so two inner keys sharing a time make a jump: t exactly
    // there gives the earlier key, anything later blends from the second.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            float span = b.time - a.time;
            return lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.f);
        }
    return keys.back().value;
}
template <class V>
void SortKeys(std::vector<Keyframe<V>>& keys) {
    // Stability keeps keys of equal time in the order given, which decides the direction of a
    // jump.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}
}  // namespace

AnimationClip& AnimationClip::LocalPosition(Transform* t, std::vector<Keyframe<Vector3>> keys) {
    // The setter keeps a Ref to the object and tests it on each call, so it does not rely on t
    // staying valid. t itself must not be null here.
    Ref<Object> obj(t->gameObject());
    return Vector(
        [obj](Vector3 v) {
            if (obj) obj->transform()->SetLocalPosition(v);
        },
        std::move(keys));
}
AnimationClip& AnimationClip::LocalScale(Transform* t, std::vector<Keyframe<Vector3>> keys) {
    Ref<Object> obj(t->gameObject());
    return Vector(
        [obj](Vector3 v) {
            if (obj) obj->transform()->SetLocalScale(v);
        },
        std::move(keys));
}
AnimationClip& AnimationClip::RotationZ(Transform* t, std::vector<Keyframe<float>> keys) {
    Ref<Object> obj(t->gameObject());
    return Float(
        [obj](float z) {
            // Writes all three angles, so x and y are reset to 0 on every sample.
            if (obj) obj->transform()->SetLocalEulerAngles({0, 0, z});
        },
        std::move(keys));
}
AnimationClip& AnimationClip::Color(std::function<void(engine::Color)> apply,
                                    std::vector<Keyframe<engine::Color>> keys) {
    SortKeys(keys);
    colors_.push_back({std::move(keys), std::move(apply)});
    return *this;
}
AnimationClip& AnimationClip::Float(std::function<void(float)> apply, std::vector<Keyframe<float>> keys) {
    SortKeys(keys);
    floats_.push_back({std::move(keys), std::move(apply)});
    return *this;
}
AnimationClip& AnimationClip::Vector(std::function<void(Vector3)> apply,
                                     std::vector<Keyframe<Vector3>> keys) {
    SortKeys(keys);
    vectors_.push_back({std::move(keys), std::move(apply)});
    return *this;
}
AnimationClip& AnimationClip::Event(float time, std::string message) {
    events_.push_back({time, std::move(message)});
    // Events of equal time are delivered in the order they were added.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return *this;
}

// Tracks run floats, then vectors, then colours, so when two write the same property the later one
// wins.
void AnimationClip::Sample(float t) const {
    for (const auto& tr : floats_)
        if (tr.apply)
            tr.apply(Evaluate(tr.keys, t, [](float a, float b, float f) { return a + (b - a) * f; }));
    for (const auto& tr : vectors_)
        if (tr.apply)
            tr.apply(Evaluate(tr.keys, t, [](Vector3 a, Vector3 b, float f) { return a + (b - a) * f; }));
    for (const auto& tr : colors_)
        if (tr.apply)
            tr.apply(Evaluate(tr.keys, t, [](engine::Color a, engine::Color b, float f) {
                return engine::Color::Lerp(a, b, f);
            }));
}

AnimationClip& Animator::AddClip(const std::string& state, float length, bool loop) {
    for (auto& c : clips_)
        if (c.name() == state) {
            // Replacing in place discards the old clip's curves and events.
            c = AnimationClip(state, length, loop);
            return c;
        }
    clips_.emplace_back(state, length, loop);
    // The reference points into a vector: adding another state may move the clips and leave it
    // dangling.
    return clips_.back();
}

const AnimationClip* Animator::FindClip(const std::string& state) const {
    for (const auto& c : clips_)
        if (c.name() == state) return &c;
    return nullptr;
}

int Animator::StringToHash(const std::string& state) {
    // FNV-1a, stable across runs.
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned stops those above 127 from being sign-extended into the hash.
    for (unsigned char ch : state) h = (h ^ ch) * 16777619u;
    return static_cast<int>(h);
}

void Animator::Play(int stateHash, float normalizedTime) {
    // If two names share a hash, the clip added first is played.
    for (const auto& c : clips_)
        if (StringToHash(c.name()) == stateHash) return Play(c.name(), normalizedTime);
    Log::Warning("Animator on {}: no state with hash {}", gameObject()->name, stateHash);
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimationClip* clip = FindClip(state);
    if (!clip) {
        Log::Warning("Animator on {}: no state \"{}\"", gameObject()->name, state);
        return;
    }
    current_ = state;
    time_ = std::max(0.f, normalizedTime) * clip->length();
    playing_ = true;
    // Lets the next Advance include the starting time itself, so an event at exactly 0 is not
    // lost.
    firedStart_ = false;
    startedDefault_ = true;
    clip->Sample(time_);
}

float Animator::normalizedTime() const {
    const AnimationClip* clip = FindClip(current_);
    // Avoids dividing by zero; a missing or zero-length clip reads as finished.
    if (!clip || clip->length() <= 0) return 1.f;
    return time_ / clip->length();
}

void Animator::OnEnable() {
    // Only a successful Play sets the flag, so an explicit Play made earlier suppresses the
    // default.
    if (!startedDefault_ && !defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    // Copy: a handler may replace the clip list or play another state.
    auto events = clip.events();
    const std::string state = current_;
    Ref<Object> self(gameObject());
    for (const auto& e : events) {
        // The start is normally excluded so that consecutive steps don't repeat an event: with
        // steps 0 to 0.1 and 0.1 to 0.2, one at 0.1 fires in the first only.
        bool hit = includeFrom ? (e.time >= from && e.time <= to) : (e.time > from && e.time <= to);
        if (!hit) continue;
        gameObject()->SendMessage(e.message);
        // The handler switched state or switched us off: the rest of this clip's events are void.
        if (!self || current_ != state || !isActiveAndEnabled()) return;
    }
}

void Animator::Advance(float dt) {
    if (!playing_) return;
    const AnimationClip* clip = FindClip(current_);
    if (!clip) {
        playing_ = false;
        return;
    }
    const float len = clip->length();
    const float from = time_;
    const bool includeFrom = !firedStart_;
    firedStart_ = true;
    float to = from + dt * speed;
    // A looping clip of zero length takes the one-shot path below, as fmod by 0 gives NaN.
    if (clip->loop() && len > 0) {
        if (to >= len) {
            // Finish this lap, then start the next one from its beginning.
            clip->Sample(len);
            std::string state = current_;
            FireEvents(*clip, from, len, includeFrom);
            if (current_ != state || !playing_) return;
            // With length 2, a step from 1.9 to 2.2 fires events up to 2, wraps to 0.2, then fires
            // those from 0 to 0.2 inclusive.
            to = std::fmod(to, len);
            time_ = to;
            clip->Sample(to);
            FireEvents(*clip, 0, to, true);
            return;
        }
        time_ = to;
        clip->Sample(to);
        FireEvents(*clip, from, to, includeFrom);
        return;
    }
    // Stored unclamped, which is how normalizedTime can pass 1; only the pose is held at the end.
    time_ = to;
    clip->Sample(std::min(to, len));
    // Cleared before the events fire, so a handler that calls Play leaves the animator playing.
    if (to >= len) playing_ = false;
    FireEvents(*clip, from, std::min(to, len) + (to >= len ? 1e-6f : 0), includeFrom);
}

}  // namespace engine
