/*
 * Tests a 2D point against a box; border points and NaN coordinates count as outside.
 */
#include "physics/wobbo_math_tools.h"

#include <cmath>

namespace slime {

bool WobboMathTools::boundsContain2D(const WobboAABB& bounds, Vec2 point) {
    return point.x > bounds.Min.x && point.x < bounds.Max.x && point.y > bounds.Min.y && point.y < bounds.Max.y;
}

}  // namespace slime
