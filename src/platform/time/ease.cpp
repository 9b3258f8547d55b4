/*
 * Clamps the input once, then evaluates one closed-form curve per ease value and keeps no state; a
 * value without its own case shares the out-quadratic formula.
 */
#include "platform/time/ease.h"

#include <cmath>

namespace slime {

float applyEase(Ease ease, float t) {
    constexpr float kHalfPi = 1.57079632679f;
    constexpr float kPiF = 3.14159265359f;
    if (t >= 1)
        t = 1;
    else if (!(t > 0))
        t = 0;  // NaN included
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::InOutQuad: {
            // Two mirrored halves meet at 0.5: t = 0.25 gives 0.125, while t = 0.75 gives u = 0.5
            // and so 1 - 0.125 = 0.875.
            if (t < 0.5f) return 2 * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * 0.5f;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * u * 0.5f;
        }
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPiF));
        case Ease::OutQuad:
        default: return t * (2 - t);
    }
}

}  // namespace slime
