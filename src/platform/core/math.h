/*
 * Small value types with componentwise arithmetic, plus scalar helpers, mostly inline and
 * constexpr so they can be used in constants. Vec2 and Vec3 convert into each other, with z as 0
 * on the way up and dropped on the way down. Nothing here clamps unless its name says so:
 * interpolation factors and colour channels may leave 0..1.
 */
#pragma once
// Value types shared by the whole game: 2D/3D vectors and colours of 32-bit floats.
// Angles are in degrees everywhere outside short maths kernels.
#include <cmath>
#include <cstdint>

namespace slime {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor must not be zero; there is no check, and the result would be infinite or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Exact comparison of each component, with no tolerance; values that went through arithmetic
    // may differ in the last bits.
    constexpr bool operator==(const Vec2&) const = default;

    // Saves the square root when only comparing lengths; compare it with a squared limit, such as
    // 25 for a distance of 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Unit vector, or zero for (near) zero vectors, as game code expects.
    Vec2 normalized() const {
        float m = magnitude();
        // The threshold avoids dividing by a length so small that the direction is mostly rounding
        // noise.
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
    // Zero for perpendicular vectors, positive when they point less than 90 degrees apart.
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // z of the 3D cross product.
    static constexpr float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped: from (0,0) to (10,20), 0.25 gives (2.5,5) and 1.5 overshoots to (15,30).
    static constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Angle in degrees between two vectors, 0..180.
    static float angle(Vec2 a, Vec2 b);
    // Signed angle in degrees from a to b, -180..180.
    static float signedAngle(Vec2 a, Vec2 b);
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // implicit, as 2D points lift into 3D
    constexpr Vec2 xy() const { return {x, y}; }
    // Explicit, unlike the lift from Vec2, because this direction loses z.
    explicit constexpr operator Vec2() const { return {x, y}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vec3{};
    }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Counts z too: (0,0,0) to (3,0,4) is 5, though only 3 apart in the xy plane. Use xy() on both
    // points to ignore depth.
    static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Opaque white by default, so multiplying channel by channel with a default colour changes
// nothing.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Scales alpha along with the colour channels, so halving opaque white gives half-transparent
    // grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Alpha is subtracted too, so white minus black has alpha 0; lerp() relies on such
    // differences, which can also be negative.
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    static constexpr Color lerp(Color x, Color y, float t) { return x + (y - x) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Transparent black, not transparent white: a lerp from white to this darkens as it fades,
    // reaching (0.5,0.5,0.5,0.5) halfway.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Parses "#rrggbb" or "#rrggbbaa"; false on anything else.
    static bool fromHex(const char* text, Color& out);
};

namespace mathf {
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.f, 1.f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Zero counts as positive, so the result is never 0.
inline float sign(float v) { return v >= 0 ? 1.f : -1.f; }
// Wraps an angle in degrees into (-180, 180].
float wrapAngle(float degrees);
// Rotates v by an angle in degrees (counter-clockwise).
Vec2 rotate(Vec2 v, float degrees);
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}
}  // namespace mathf

}  // namespace slime
