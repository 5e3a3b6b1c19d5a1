/*
 * Turns one seed into a repeatable stream of 64-bit numbers and shapes it into integers, floats
 * and points. The state is static and shared, so each draw shifts the results of later ones.
 */
#include "engine/Random.h"

#include <cmath>

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    // k must stay within 1 to 63, since a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::InitState(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // SplitMix advances x on each call, so the four words differ and cannot all be zero, a state
    // the generator would never leave.
    for (auto& s : s_) s = SplitMix(x);
}

uint64_t Random::NextU64() {
    // xoshiro256**: fast, and the same sequence on every platform.
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below.
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int32_t Random::Range(int32_t a, int32_t b) {
    // Returns without using up a draw.
    if (b <= a) return a;
    // Widened first because b - a can overflow 32 bits; for 3 and 7 the span is 4, giving 3 to 6.
    uint64_t span = static_cast<uint64_t>(int64_t(b) - int64_t(a));
    return static_cast<int32_t>(int64_t(a) + static_cast<int64_t>(NextU64() % span));
}

float Random::value() {
    // 24 random bits over [0, 1], both ends reachable.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float a, float b) {
    return a + (b - a) * value();
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        // Points outside the circle are redrawn, which keeps the spread even but makes the number
        // of draws vary. Braces fix the order: x, then y.
        Vector2 v{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}

Vector3 Random::insideUnitSphere() {
    while (true) {
        Vector3 v{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (v.sqrMagnitude() <= 1.f) return v;
    }
}

}  // namespace engine
