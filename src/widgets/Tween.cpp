/*
 * Advances a factor between 0 and 1 and hands the shaped value to a subclass. Update feeds the
 * frame time to Step, which uses up the delay, moves factor_ by dt / duration in the playing
 * direction, wraps or stops it by style, and calls Sample; that applies ease and then curve before
 * OnUpdate writes to the object.
 */
#include "widgets/Tween.h"

#include <cmath>

#include "engine/Time.h"
#include "widgets/Widget.h"

namespace widgets {

Tweener* Tweener::current = nullptr;

namespace {
float Eased(Tweener::Ease e, float t) {
    switch (e) {
        case Tweener::Ease::Linear:
            return t;
        case Tweener::Ease::EaseIn:
            return t * t;
        case Tweener::Ease::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case Tweener::Ease::EaseInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Tweener::Ease::Overshoot: {
            const float s = 1.70158f;
            float u = t - 1;
            // Runs from 0 to 1 but rises past 1 on the way: t = 0.7 gives about 1.08.
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}
}  // namespace

void Tweener::ResetToBeginning() {
    factor_ = forward_ ? 0.f : 1.f;
    delayLeft_ = delay;
    begun_ = false;
    Sample(factor_, false);
}

void Tweener::Play(bool forward) {
    // factor_ is kept, so turning round midway carries on from there. After a finished run,
    // playing the same way again ends at the first step unless ResetToBeginning comes first.
    forward_ = forward;
    if (!begun_) delayLeft_ = delay;
    SetEnabled(true);
}

void Tweener::Sample(float t, bool finished) {
    float v = Eased(ease, std::clamp(t, 0.f, 1.f));
    if (curve) v = curve(v);
    OnUpdate(v, finished);
}

void Tweener::Update() {
    Step(ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

void Tweener::Step(float dt) {
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // Time left over counts: a delay of 0.1 with frames of 0.06 passes 0.02 on to the motion.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    begun_ = true;
    float step = duration > 0 ? dt / duration : 1e6f;
    factor_ += forward_ ? step : -step;
    bool finished = false;
    if (style == Style::Loop) {
        if (factor_ > 1) factor_ -= std::floor(factor_);
        if (factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1) {
            // Reflects at the end: 1.2 becomes 0.8, now heading down.
            factor_ = 2 - std::min(2.f, factor_);
            forward_ = false;
        }
        if (factor_ < 0) {
            factor_ = std::min(1.f, -factor_);
            forward_ = true;
        }
    } else if (factor_ >= 1 || factor_ <= 0) {
        factor_ = std::clamp(factor_, 0.f, 1.f);
        finished = true;
    }
    Sample(factor_, finished);
    if (finished) {
        begun_ = false;
        engine::Ref<Tweener> self(this);
        // Disabling comes before onFinished so a handler can call Play to start again; current is
        // put back afterwards in case this ran inside another tween's handler.
        SetEnabled(false);
        Tweener* prev = current;
        current = this;
        onFinished.Invoke();
        current = prev;
    }
}

static engine::Vector3 Lerp3(engine::Vector3 a, engine::Vector3 b, float t) {
    return a + (b - a) * t;
}

void TweenPosition::OnUpdate(float v, bool) {
    transform()->SetLocalPosition(Lerp3(from, to, v));
}
void TweenScale::OnUpdate(float v, bool) {
    transform()->SetLocalScale(Lerp3(from, to, v));
}

float TweenAlpha::value() const {
    if (auto* p = GetComponent<Panel>()) return p->alpha;
    if (auto* w = GetComponent<Widget>()) return w->color.a;
    return 1;
}
void TweenAlpha::OnUpdate(float v, bool) {
    float a = from + (to - from) * v;
    if (auto* p = GetComponent<Panel>())
        p->alpha = a;
    else if (auto* w = GetComponent<Widget>())
        w->color.a = a;
}

}  // namespace widgets
