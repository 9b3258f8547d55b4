/*
 * Closest-point and intersection queries, built on two file-local helpers that do most of the
 * arithmetic. The segment queries go through closestOnSegmentSquared and differ in which results
 * they hand back and whether a root is taken; the infinite-line query does its own projection,
 * since it must not clamp. Each intersection test turns its arguments into origin plus direction,
 * picks an Extent for both objects and calls intersect. Shorter overloads forward to longer ones
 * with throwaway locals, so a change in a helper reaches all of them. Nothing is kept between
 * calls.
 */
#include "physics/wobbo_vector_tools.h"

namespace slime {

namespace {

// Closest point of segment B->C to A. Returns the squared distance; in the interior case it is
// cross(A - B, u)^2, the squared distance to the segment's supporting line.
float closestOnSegmentSquared(Vec2 a, Vec2 b, Vec2 c, Vec2& hitPoint, Vec2& normal, float& scalarBC) {
    Vec2 e = c - b;
    float length = e.magnitude();
    // A zero-length segment keeps u at zero, which makes t zero below, so the first branch returns
    // B and the division by length is never reached.
    Vec2 u = length > 0 ? e / length : e;
    // Set before the branches so the endpoint cases deliver it too. It depends only on the
    // direction B to C, not on the side A lies on.
    normal = {-u.y, u.x};
    // t is a distance along the segment, not a fraction, hence the comparison with length. For B
    // (0,0), C (4,0), A (1,3): t = 1, the hit is (1,0), scalarBC is 0.25 and the result is (-3)^2
    // = 9.
    float t = WobboVectorTools::DotProduct(a - b, u);
    if (t <= 0) {
        hitPoint = b;
        scalarBC = 0;
        return (a - b).sqrMagnitude();
    }
    if (t >= length) {
        hitPoint = c;
        scalarBC = 1;
        return (a - c).sqrMagnitude();
    }
    hitPoint = b + u * t;
    scalarBC = t / length;
    // u has unit length, so the cross product is already the signed distance to the line; squaring
    // drops the sign without a root.
    float perpendicular = WobboVectorTools::CrossProduct(a - b, u);
    return perpendicular * perpendicular;
}

// How far an object reaches along its direction, which decides the parameters that count as a hit.
enum class Extent { Segment, Ray, Line };

// Bounds are inclusive, so objects that merely touch at an endpoint or at a ray's origin
// intersect.
bool accepts(Extent extent, float parameter) {
    switch (extent) {
        case Extent::Segment: return parameter >= 0 && parameter <= 1;
        case Extent::Ray: return parameter >= 0;
        case Extent::Line: return true;
    }
    return false;
}

// Solves a + r s = c + q t. Parameters are written whenever the objects are not parallel, the hit
// point only when both parameters are accepted. `hitOnSecond` measures the hit as c + q t.
bool intersect(Vec2 a, Vec2 r, Extent first, Vec2 c, Vec2 q, Extent second, Vec2& hitPoint, float& scalarAB,
               float& scalarCD, bool hitOnSecond = false) {
    // Cleared first so that the parallel exit leaves zeros rather than the caller's old values.
    hitPoint = {};
    scalarAB = scalarCD = 0;
    float den = WobboVectorTools::CrossProduct(r, q);
    // Zero also for a zero-length direction and for collinear objects, so overlapping collinear
    // segments report no hit. The comparison is exact: nearly parallel objects go on and can give
    // very large parameters.
    if (den == 0) return false;
    Vec2 ac = c - a;
    // Crossing the equation with q removes t, crossing it with r removes s. For a (0,0), r (4,4),
    // c (0,4), q (4,-4): den = -32, both numerators are -16, so s = t = 0.5 and the hit is (2,2).
    float s = WobboVectorTools::CrossProduct(ac, q) / den;
    float t = WobboVectorTools::CrossProduct(ac, r) / den;
    scalarAB = s;
    scalarCD = t;
    if (!accepts(first, s) || !accepts(second, t)) return false;
    // Both forms name the same point but round differently; c + q t keeps the result on the second
    // object even when s is large.
    hitPoint = hitOnSecond ? c + q * t : a + r * s;
    return true;
}

}  // namespace

float WobboVectorTools::getClosestPointOnSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint,
                                                 Vec2& normal, float& scalarBC) {
    return std::sqrt(closestOnSegmentSquared(pointA, pointB, pointC, hitPoint, normal, scalarBC));
}

float WobboVectorTools::getClosestPointOnSegmentSquared(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint,
                                                        Vec2& normal, float& scalarBC) {
    return closestOnSegmentSquared(pointA, pointB, pointC, hitPoint, normal, scalarBC);
}

float WobboVectorTools::getClosestPointOnSegmentSquared(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint,
                                                        float& scalarBC) {
    Vec2 normal;
    return closestOnSegmentSquared(pointA, pointB, pointC, hitPoint, normal, scalarBC);
}

float WobboVectorTools::getClosestPointOnSegmentSquared(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint) {
    Vec2 normal;
    // Needs no initial value: the helper writes it on every path.
    float scalarBC;
    return closestOnSegmentSquared(pointA, pointB, pointC, hitPoint, normal, scalarBC);
}

Vec2 WobboVectorTools::getClosestPointOnSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, float& scalarBC) {
    Vec2 hitPoint, normal;
    closestOnSegmentSquared(pointA, pointB, pointC, hitPoint, normal, scalarBC);
    return hitPoint;
}

Vec2 WobboVectorTools::getClosestPointOnSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC) {
    float scalarBC;
    return getClosestPointOnSegment(pointA, pointB, pointC, scalarBC);
}

Vec2 WobboVectorTools::getClosestPointOnLine(Vec2 pointA, Vec2 pointB, Vec2 pointC) {
    Vec2 hitPoint;
    getClosestPointOnLine(pointA, pointB, pointC, hitPoint);
    return hitPoint;
}

float WobboVectorTools::getClosestPointOnLine(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint) {
    Vec2 e = pointC - pointB;
    float length = e.magnitude();
    if (length == 0) {
        // No direction to project on: the line is the single point B.
        hitPoint = pointB;
        return (pointA - pointB).magnitude();
    }
    Vec2 u = e / length;
    // The projection is not clamped, so the hit may lie outside B to C: with B (0,0), C (2,0), A
    // (5,3) it is (5,0), at distance 3.
    hitPoint = pointB + u * DotProduct(pointA - pointB, u);
    // The cross product's sign tells the side of the line A is on, so it is removed to give a
    // distance.
    return std::fabs(CrossProduct(pointA - pointB, u));
}

// --- intersections -------------------------------------------------------------------------------

// Objects given by two points (a, b) run along b - a; a ray is given as origin a and direction b.

bool WobboVectorTools::LineSegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    return intersect(a, b - a, Extent::Segment, c, d - c, Extent::Segment, hitPoint, scalarAB, scalarCD);
}
bool WobboVectorTools::LineSegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return LineSegmentsIntersect(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::LineSegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return LineSegmentsIntersect(a, b, c, d, hitPoint);
}

bool WobboVectorTools::RayIntersectsSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    // b is already a direction and is passed unchanged, unlike the two-point forms. scalarAB
    // therefore counts multiples of b and equals a distance only when b has unit length.
    return intersect(a, b, Extent::Ray, c, d - c, Extent::Segment, hitPoint, scalarAB, scalarCD);
}
bool WobboVectorTools::RayIntersectsSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return RayIntersectsSegment(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::RayIntersectsSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return RayIntersectsSegment(a, b, c, d, hitPoint);
}

bool WobboVectorTools::RaysIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    return intersect(a, b, Extent::Ray, c, d, Extent::Ray, hitPoint, scalarAB, scalarCD);
}
bool WobboVectorTools::RaysIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return RaysIntersect(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::RaysIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return RaysIntersect(a, b, c, d, hitPoint);
}

bool WobboVectorTools::LineIntersectsSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    // Only the segment's parameter can reject here; scalarAB may be negative or above 1 when the
    // hit lies outside a to b.
    return intersect(a, b - a, Extent::Line, c, d - c, Extent::Segment, hitPoint, scalarAB, scalarCD);
}
bool WobboVectorTools::LineIntersectsSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return LineIntersectsSegment(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::LineIntersectsSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return LineIntersectsSegment(a, b, c, d, hitPoint);
}

bool WobboVectorTools::LineIntersectSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    return intersect(a, b - a, Extent::Line, c, d - c, Extent::Segment, hitPoint, scalarAB, scalarCD, true);
}
bool WobboVectorTools::LineIntersectSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return LineIntersectSegment(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::LineIntersectSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return LineIntersectSegment(a, b, c, d, hitPoint);
}

bool WobboVectorTools::LinesIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    // Neither extent rejects anything, so the parallel check alone can make this false.
    return intersect(a, b - a, Extent::Line, c, d - c, Extent::Line, hitPoint, scalarAB, scalarCD);
}
bool WobboVectorTools::LinesIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return LinesIntersect(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::LinesIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return LinesIntersect(a, b, c, d, hitPoint);
}

bool WobboVectorTools::RayIntersectsLine(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint, float& scalarAB, float& scalarCD) {
    return intersect(a, b, Extent::Ray, c, d - c, Extent::Line, hitPoint, scalarAB, scalarCD);
}
bool WobboVectorTools::RayIntersectsLine(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hitPoint) {
    float s, t;
    return RayIntersectsLine(a, b, c, d, hitPoint, s, t);
}
bool WobboVectorTools::RayIntersectsLine(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Vec2 hitPoint;
    return RayIntersectsLine(a, b, c, d, hitPoint);
}

}  // namespace slime
