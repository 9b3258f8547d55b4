/*
 * Holds the vector angle, rotation and colour parsing code that is too long for the header.
 */
#include "platform/core/math.h"

#include <cstring>

namespace slime {

float Vec2::angle(Vec2 a, Vec2 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float c = mathf::clamp(dot(a, b) / denom, -1.f, 1.f);
    return std::acos(c) * kRad2Deg;
}

float Vec2::signedAngle(Vec2 a, Vec2 b) {
    float unsignedAngle = angle(a, b);
    return cross(a, b) < 0 ? -unsignedAngle : unsignedAngle;
}

namespace mathf {
float wrapAngle(float degrees) {
    // fmod leaves a value between -360 and 360, so one correction is enough: 270 becomes -90, and
    // -180 becomes 180.
    float a = std::fmod(degrees, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a <= -180.f) a += 360.f;
    return a;
}

Vec2 rotate(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace mathf

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::fromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha stays 1 when only six digits are given: "#ff8000" yields 1, 128/255 (about 0.502), 0
    // and 1. out is written only after all digits have parsed.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = hexDigit(text[1 + 2 * i]), lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        c[i] = float(hi * 16 + lo) / 255.f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace slime
