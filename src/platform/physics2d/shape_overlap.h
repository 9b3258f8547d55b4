#pragma once
// Exact overlap tests between world-space collider shapes: simple polygons (any winding, concave
// allowed; boxes are 4-point polygons) and circles. Touching counts as overlapping (closed sets),
// as Bounds::intersects does. Used by the trigger pass and the point queries.
#include "platform/core/math.h"
#include "platform/core/bounds.h"

namespace slime {

struct WorldShape {
    enum class Type : unsigned char { None, Polygon, Circle };
    Type type = Type::None;
    const Vec2* points = nullptr;  // Polygon: outline of `count` points (>= 3), not owned
    int count = 0;
    Vec2 center{};  // Circle
    float radius = 0;
    Bounds bounds;  // tight world box; fill with the helpers below

    // Fewer than 3 points or any non-finite value give no shape (Type::None), which overlaps nothing.
    static WorldShape polygon(const Vec2* pts, int n);
    // polygon(), with no shape for an outline without area (pointsAreFlat) either.
    static WorldShape outline(const Vec2* pts, int n);
    static WorldShape circle(Vec2 c, float r);
};

Bounds boundsOfPoints(const Vec2* pts, int n);
// All points on one line (or on one spot), up to float noise: an outline without area.
bool pointsAreFlat(const Vec2* pts, int n);

// Point inside the polygon or on its boundary (crossing number plus an on-edge test).
bool polygonContainsPoint(const Vec2* pts, int n, Vec2 p);
// Closed segments ab and cd share at least one point (collinear overlaps included).
bool segmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// Squared distance from p to the closed segment ab.
float squaredDistanceToSegment(Vec2 p, Vec2 a, Vec2 b);

bool shapeContainsPoint(const WorldShape& s, Vec2 p);

// Where two outlines were found crossing: an edge of each, by its first point (-1: none).
struct OverlapHint {
    int a = -1, b = -1;
};
// With a hint, the crossing it names is tried first and the hint is set to the crossing found
// (none when the outlines do not cross); the answer is the same with any hint or none.
bool shapesOverlap(const WorldShape& a, const WorldShape& b, OverlapHint* hint = nullptr);

}  // namespace slime
