#pragma once
// The one seeded random source of the game.
#include <cstdint>

#include "engine/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t Seed() { return seed_; }
    // [a, b): b excluded; a when b <= a.
    static int32_t Range(int32_t a, int32_t b);
    // [a, b]: both ends possible.
    static float Range(float a, float b);
    // [0, 1]
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static uint64_t NextU64();

private:
    static inline uint64_t seed_ = 0x7A5E11ULL;
    static inline uint64_t s_[4] = {0x9E3779B97F4A7C15ULL, 0xBF58476D1CE4E5B9ULL, 0x94D049BB133111EBULL,
                                    0x2545F4914F6CDD1DULL};
};

}  // namespace engine
