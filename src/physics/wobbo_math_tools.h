#pragma once
// Scalar helpers of the soft-body engine.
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

}  // namespace slime
