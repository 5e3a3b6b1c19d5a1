#pragma once
// Tweens of position, scale and alpha. A tween plays while its component is enabled; a finished
// one-shot tween disables itself and fires onFinished.
#include <functional>

#include "engine/Event.h"
#include "engine/Object.h"

namespace widgets {

class Tweener : public engine::Component {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Ease { Linear, EaseIn, EaseOut, EaseInOut, Overshoot };
    Style style = Style::Once;
    Ease ease = Ease::Linear;
    float duration = 1;
    float delay = 0;
    // Real time instead of scaled game time.
    bool ignoreTimeScale = true;
    // Custom curve over the eased factor, for bounces; identity when empty.
    std::function<float(float)> curve;
    engine::Event<> onFinished;

    float tweenFactor() const { return factor_; }
    bool playingForward() const { return forward_; }
    // Back to the start of the current direction (factor 0 forward, 1 reversed) without playing.
    void ResetToBeginning();
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Applies the value at factor t (0..1).
    void Sample(float t, bool finished);
    // Advances by dt seconds (Update feeds it with the frame time).
    void Step(float dt);

    static Tweener* current;

protected:
    void Update() override;
    virtual void OnUpdate(float value, bool finished) = 0;

private:
    float factor_ = 0;
    float delayLeft_ = 0;
    bool forward_ = true;
    bool begun_ = false;
};

class TweenPosition : public Tweener {
public:
    engine::Vector3 from{}, to{};

protected:
    void OnUpdate(float v, bool) override;
};

class TweenScale : public Tweener {
public:
    engine::Vector3 from{1, 1, 1}, to{1, 1, 1};

protected:
    void OnUpdate(float v, bool) override;
};

// Alpha of the Panel on the object, or else of its widget.
class TweenAlpha : public Tweener {
public:
    float from = 1, to = 1;
    float value() const;

protected:
    void OnUpdate(float v, bool) override;
};

}  // namespace widgets
