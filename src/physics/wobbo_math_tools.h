#pragma once
// Scalar helpers of the soft-body engine.
#include <cmath>

#include "physics/wobbo_aabb.h"

namespace slime {

struct WobboMathTools {
    WobboMathTools() = delete;

    // Real roots of a x^2 + b x + c = 0, solved in double precision. Both roots are NaN when there
    // is none (negative discriminant, or a and b both ~0); a linear equation (|a| < 1e-6) gives its
    // single root twice. Uses the cancellation-free form q = -(b + sign(b) sqrt(disc)) / 2,
    // x1 = c / q, x2 = q / a.
    static void SolveQuadratic(double a, double b, double c, float& x1, float& x2);

    // True when the point lies strictly inside the box's x and y range.
    static bool boundsContain2D(const WobboAABB& bounds, Vec2 point);
};

// Inline: the swept contact test solves one per vertex and nearby edge.
inline void WobboMathTools::SolveQuadratic(double a, double b, double c, float& x1, float& x2) {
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
    double q = -0.5 * (b + (b < 0 ? -1.0 : 1.0) * std::sqrt(disc));
    if (q == 0) {
        // b = 0 and disc = 0, hence c = 0: a double root at 0 (c / q would be 0 / 0).
        x1 = x2 = 0;
        return;
    }
    x1 = float(c / q);
    x2 = float(q / a);
}

}  // namespace slime
