#pragma once
// Frame time, as the game reads it. Written only by World::Tick.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled duration of this frame (the fixed step while FixedUpdate runs).
    static float deltaTime() { return inFixed_ ? fixedDeltaTime_ * timeScale_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float v) { fixedDeltaTime_ = v; }
    // Scaled seconds since start of the world.
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static double realtimeAsDouble() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static int64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static float maximumDeltaTime() { return 1.f / 3.f; }
    static bool inFixedTimeStep() { return inFixed_; }

    static void Reset();

private:
    friend class World;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
    static inline double time_ = 0, unscaledTime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inFixed_ = false;
};

}  // namespace engine
