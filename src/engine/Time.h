#pragma once
// Frame time, as the game reads it. Each world owns its clock (written only by its Tick); Time reads
// the clock of the current world, or a spare clock while there is none.
#include <cstdint>

namespace engine {

struct Clock {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    double time = 0, unscaledTime = 0;
    double fixedTime = 0;         // scaled time of the fixed step being run
    double fixedAccumulator = 0;  // scaled time not yet covered by fixed steps
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixed = false;
};

class Time {
public:
    // Scaled duration of this frame; inside a fixed step (FixedUpdate, physics) the fixed step.
    static float deltaTime() { return c().inFixed ? c().fixedDeltaTime : c().deltaTime; }
    static float unscaledDeltaTime() { return c().unscaledDeltaTime; }
    static float fixedDeltaTime() { return c().fixedDeltaTime; }
    static void SetFixedDeltaTime(float v) { c().fixedDeltaTime = v; }
    // Scaled seconds since the start of the world; inside a fixed step, the time of that step, so
    // the steps of one frame see their own times.
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble() { return c().inFixed ? c().fixedTime : c().time; }
    static float unscaledTime() { return static_cast<float>(c().unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(c().unscaledTime); }
    static double realtimeAsDouble() { return c().unscaledTime; }
    static float timeScale() { return c().timeScale; }
    static void SetTimeScale(float s) { c().timeScale = s < 0 ? 0 : s; }
    static int64_t frameCount() { return c().frameCount; }
    static int targetFrameRate() { return c().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { c().targetFrameRate = fps; }
    static float maximumDeltaTime() { return 1.f / 3.f; }
    static bool inFixedTimeStep() { return c().inFixed; }

    // Resets the current clock.
    static void Reset() { c() = Clock{}; }

private:
    friend class World;
    static Clock& c() { return *clock_; }
    static inline Clock spare_{};
    static inline Clock* clock_ = &spare_;
};

}  // namespace engine
