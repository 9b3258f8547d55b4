/*
 * Solves quadratics and tests points against a box in x and y, keeping no state between calls.
 */
#include "physics/wobbo_math_tools.h"

#include <cmath>

namespace slime {

void WobboMathTools::SolveQuadratic(double a, double b, double c, float& x1, float& x2) {
    if (std::fabs(a) < 1e-6) {
        float root = std::fabs(b) > 1e-6 ? float(-c / b) : NAN;
        x1 = x2 = root;
        return;
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) {
        x1 = x2 = NAN;
        return;
    }
    // b and the root get the same sign, so they add up. For 1, -3, 2: disc = 1, q = 2, x1 = 1, x2
    // = 2.
    double q = -0.5 * (b + (b < 0 ? -1.0 : 1.0) * std::sqrt(disc));
    if (q == 0) {
        // b = 0 and disc = 0, hence c = 0: a double root at 0 (c / q would be 0 / 0).
        x1 = x2 = 0;
        return;
    }
    x1 = float(c / q);
    x2 = float(q / a);
}

bool WobboMathTools::boundsContain2D(const WobboAABB& bounds, Vec2 point) {
    return point.x > bounds.Min.x && point.x < bounds.Max.x && point.y > bounds.Min.y && point.y < bounds.Max.y;
}

}  // namespace slime
