/*
 * Provides the value types for points, colours and rotations, plus scalar helpers, all without
 * shared state. Vector, colour and Mathf code is inline, while most of the quaternion work sits in
 * Math.cpp and builds on Vector3 and the Mathf constants. Edge cases are settled by value and not
 * by error: very short vectors normalise to zero, interpolation clamps its factor, and the integer
 * helpers saturate.
 */
#pragma once
// Small vector, colour and rotation types used across the game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares the floats exactly, so test computed positions by distance instead.
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // A length of 0.00001 or less gives the zero vector in place of a division by almost
        // nothing, so callers can't count on a result of length 1.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 can be passed where a Vector3 is expected. Its y stays y: ground
    // points that hold x and z in a Vector2 have to be converted by hand.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign: Cross(right, up) is forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        // Clamped, so a factor of 1.5 ends at b and does not run past it.
        t = std::clamp(t, 0.f, 1.f);
        return a + (b - a) * t;
    }
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // Returning the target itself lets repeated steps land on it exactly. The zero test guards
        // the division below when the points coincide and maxDelta is negative.
        if (m <= maxDelta || m == 0.f) return target;
        return cur + d / m * maxDelta;
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

struct Color {
    // The default is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Dividing by 255 makes 255 exactly 1, while 51 gives 0.2.
    static constexpr Color FromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static Color Lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Unit quaternion; Euler angles in degrees applied Z, then X, then Y.
struct Quaternion {
    // No turn at all: w is the cosine of half the angle, which is 1 at 0 degrees.
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion identity() { return {}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    static Quaternion Euler(Vector3 degrees);
    Vector3 eulerAngles() const;
    // The right-hand rotation applies first, so a * b turns by b and then by a.
    Quaternion operator*(const Quaternion& q) const;
    Vector3 operator*(Vector3 v) const;
    // Flipping the vector part gives the inverse only at unit length; other lengths would need a
    // division.
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    // Compares components, so q and -q differ here although they are the same rotation.
    bool operator==(const Quaternion&) const = default;
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.f;
constexpr float Rad2Deg = 57.29578f;
inline float Clamp(float v, float a, float b) {
    return std::clamp(v, a, b);
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float MoveTowards(float cur, float target, float d) {
    // Stops on the target with no overshoot: from 0 towards 10 in steps of 3 gives 3, 6, 9, 10.
    if (std::fabs(target - cur) <= d) return target;
    return cur + (target > cur ? d : -d);
}
// Rounds halves to even, as the game's number formatting expects.
inline float Round(float v) {
    // 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 under the default rounding mode, which nearbyint
    // follows.
    return std::nearbyint(v);
}
inline int32_t RoundToInt(float v) {
    // Widened because a double holds both int32 limits exactly, while a float cannot hold
    // 2147483647. NaN, the one value unequal to itself, gives 0.
    double r = std::nearbyint(static_cast<double>(v));
    if (!(r == r)) return 0;
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}
// C#-style (int) truncation towards zero, saturating instead of undefined behaviour.
inline int32_t TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
inline int32_t SatAdd(int32_t a, int32_t b) {
    // The sum is taken in 64 bits, so it can't overflow before the clamp: INT32_MAX plus 1 stays
    // INT32_MAX.
    int64_t r = int64_t(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}
inline int32_t SatSub(int32_t a, int32_t b) {
    int64_t r = int64_t(a) - b;
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}
inline int32_t SatMul(int32_t a, int32_t b) {
    // The product of two 32-bit values is at most 2^62 in size and fits, so 100000 * 100000 clamps
    // cleanly to INT32_MAX.
    int64_t r = int64_t(a) * b;
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}
}  // namespace Mathf

}  // namespace engine
