/*
 * Grows a box around points fed in one at a time and can draw its outline as four debug lines. A
 * cleared box holds no extent: the first point after it becomes both corners, and later points
 * only push the bounds outwards.
 */
#include "physics/wobbo_aabb.h"

#include "platform/debug/debug_draw.h"

namespace slime {

void WobboAABB::clear() {
    Min = Max = Vec2{};
    Validity = PointValidity::Invalid;
}

void WobboAABB::expandToInclude(Vec2 point) {
    if (Validity == PointValidity::Invalid) {
        Min = Max = point;
        Validity = PointValidity::Valid;
        return;
    }
    // One test per side is enough: the first point sets Min equal to Max, so a point below Min
    // cannot also lie above Max.
    if (point.x < Min.x)
        Min.x = point.x;
    else if (point.x > Max.x)
        Max.x = point.x;
    if (point.y < Min.y)
        Min.y = point.y;
    else if (point.y > Max.y)
        Max.y = point.y;
}

void WobboAABB::DebugDrawMe() const {
    if (Validity == PointValidity::Invalid) return;  // no box to show
    const Vec3 a{Min.x, Min.y, 0}, b{Max.x, Min.y, 0}, c{Max.x, Max.y, 0}, d{Min.x, Max.y, 0};
    const Color colour{0.6f, 0.6f, 1};
    debug::drawLine(a, b, colour);
    debug::drawLine(b, c, colour);
    debug::drawLine(c, d, colour);
    debug::drawLine(d, a, colour);
}

}  // namespace slime
