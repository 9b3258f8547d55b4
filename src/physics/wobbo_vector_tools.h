#pragma once
// Stateless 2D vector geometry of the soft-body engine: rotations, springs, closest points and
// intersections. Angles are in degrees; cross(a, b) = a.x b.y - a.y b.x.
#include <cmath>

#include "platform/core/math.h"

namespace slime {

struct WobboVectorTools {
    WobboVectorTools() = delete;

    // Counter-clockwise rotation by `angle` degrees.
    static Vec2 rotateVector(Vec2 vector, float angle);
    static void rotateVector(Vec2 vector, float angle, Vec2& result);
    // position + rotate(scale * point, angle): a local point placed by a pose.
    static Vec2 transformVector(Vec2 point, Vec2 position, Vec2 scale, float angle);

    // (-y, x): the vector turned a quarter counter-clockwise.
    static Vec2 getPerpendicular(Vec2 vector) { return {-vector.y, vector.x}; }
    static void getPerpendicular(Vec2 vector, Vec2& result) { result = getPerpendicular(vector); }
    static void makePerpendicular(Vec2& vector) { vector = getPerpendicular(vector); }

    // Mirror of `vector` about the line perpendicular to the unit `normal`.
    static Vec2 reflectVector(Vec2 vector, Vec2 normal) { return vector - normal * (2 * DotProduct(vector, normal)); }
    static void reflectVector(Vec2 vector, Vec2 normal, Vec2& result) { result = reflectVector(vector, normal); }

    // True when b is counter-clockwise from a (or parallel): cross(a, b) >= 0.
    static bool isCCW(Vec2 vectorA, Vec2 vectorB) { return CrossProduct(vectorA, vectorB) >= 0; }
    static float CrossProduct(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float DotProduct(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

    static Vec3 Vec3FromVec2(Vec2 vector) { return {vector.x, vector.y, 0}; }
    static Vec3 vec3FromVec2(Vec2 vector) { return {vector.x, vector.y, 0}; }
    static Vec3 vec3FromVec2(Vec2 vector, float z) { return {vector.x, vector.y, z}; }

    // Damped spring force on A (B receives the negation): with d = A - B, L = |d|, n = d / L,
    // F = n ((distance - L) stiffness - ((vA - vB) . n) damping). Zero when |d|^2 < 1e-10.
    static Vec2 calculateSpringForce(Vec2 positionA, Vec2 velocityA, Vec2 positionB, Vec2 velocityB,
                                     float distance, float stiffness, float damping);
    static void calculateSpringForce(Vec2 positionA, Vec2 velocityA, Vec2 positionB, Vec2 velocityB,
                                     float distance, float stiffness, float damping, Vec2& force);

    // Closest point of segment B->C to A. `normal` is the segment's left normal (-u.y, u.x) with u the
    // unit direction B->C, `scalarBC` in [0, 1] the position along the segment. A zero-length segment
    // gives B, parameter 0 and a zero normal. Returns the distance.
    static float getClosestPointOnSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint, Vec2& normal,
                                          float& scalarBC);
    // The same returning the squared distance.
    static float getClosestPointOnSegmentSquared(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint,
                                                 Vec2& normal, float& scalarBC);
    static float getClosestPointOnSegmentSquared(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint,
                                                 float& scalarBC);
    static float getClosestPointOnSegmentSquared(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint);
    // The closest point itself.
    static Vec2 getClosestPointOnSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, float& scalarBC);
    static Vec2 getClosestPointOnSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC);

    // Projection of A on the infinite line through B and C (B itself when B = C).
    static Vec2 getClosestPointOnLine(Vec2 pointA, Vec2 pointB, Vec2 pointC);
    // The same; returns the distance from A to the line (to B when B = C).
    static float getClosestPointOnLine(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2& hitPoint);

    // Intersections. Each solves A + r s = C + q t, where r and q are B - A and D - C for objects given
    // by two points and the direction for rays given by origin and direction. Parallel objects
    // (cross(r, q) = 0) never intersect. `scalarAB` = s and `scalarCD` = t are written whenever the
    // objects are not parallel, `hitPoint` (A + r s) only when the test accepts; all start at zero.
    // Accepted: segment parameter in [0, 1], ray parameter >= 0, any line parameter.

    // Segment AB with segment CD.
    static bool LineSegmentsIntersect(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD);
    static bool LineSegmentsIntersect(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint);
    static bool LineSegmentsIntersect(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint,
                                      float& scalarAB, float& scalarCD);
    // Ray with segment CD.
    static bool RayIntersectsSegment(Vec2 rayOrigin, Vec2 rayDirection, Vec2 pointC, Vec2 pointD);
    static bool RayIntersectsSegment(Vec2 rayOrigin, Vec2 rayDirection, Vec2 pointC, Vec2 pointD, Vec2& hitPoint);
    static bool RayIntersectsSegment(Vec2 rayOrigin, Vec2 rayDirection, Vec2 pointC, Vec2 pointD, Vec2& hitPoint,
                                     float& scalarAB, float& scalarCD);
    // Two rays.
    static bool RaysIntersect(Vec2 originA, Vec2 directionA, Vec2 originB, Vec2 directionB);
    static bool RaysIntersect(Vec2 originA, Vec2 directionA, Vec2 originB, Vec2 directionB, Vec2& hitPoint);
    static bool RaysIntersect(Vec2 originA, Vec2 directionA, Vec2 originB, Vec2 directionB, Vec2& hitPoint,
                              float& scalarAB, float& scalarCD);
    // Line AB with segment CD.
    static bool LineIntersectsSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD);
    static bool LineIntersectsSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint);
    static bool LineIntersectsSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint,
                                      float& scalarAB, float& scalarCD);
    // As LineIntersectsSegment, but the hit point is measured on the segment: C + q t.
    static bool LineIntersectSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD);
    static bool LineIntersectSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint);
    static bool LineIntersectSegment(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint,
                                     float& scalarAB, float& scalarCD);
    // Two lines.
    static bool LinesIntersect(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD);
    static bool LinesIntersect(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint);
    static bool LinesIntersect(Vec2 pointA, Vec2 pointB, Vec2 pointC, Vec2 pointD, Vec2& hitPoint,
                               float& scalarAB, float& scalarCD);
    // Ray with line CD.
    static bool RayIntersectsLine(Vec2 rayOrigin, Vec2 rayDirection, Vec2 pointC, Vec2 pointD);
    static bool RayIntersectsLine(Vec2 rayOrigin, Vec2 rayDirection, Vec2 pointC, Vec2 pointD, Vec2& hitPoint);
    static bool RayIntersectsLine(Vec2 rayOrigin, Vec2 rayDirection, Vec2 pointC, Vec2 pointD, Vec2& hitPoint,
                                  float& scalarAB, float& scalarCD);
};

// The spring force and the rotation run for every point mass in every sub-step: kept inline.

inline Vec2 WobboVectorTools::rotateVector(Vec2 vector, float angle) {
    float theta = angle * 0.017453292f;
    float c = std::cos(theta), s = std::sin(theta);
    return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

inline void WobboVectorTools::rotateVector(Vec2 vector, float angle, Vec2& result) {
    result = rotateVector(vector, angle);
}

inline Vec2 WobboVectorTools::transformVector(Vec2 point, Vec2 position, Vec2 scale, float angle) {
    return position + rotateVector(Vec2{point.x * scale.x, point.y * scale.y}, angle);
}

inline Vec2 WobboVectorTools::calculateSpringForce(Vec2 positionA, Vec2 velocityA, Vec2 positionB,
                                                   Vec2 velocityB, float distance, float stiffness,
                                                   float damping) {
    Vec2 d = positionA - positionB;
    float lengthSquared = d.sqrMagnitude();
    if (lengthSquared < 1e-10f) return {};
    float length = std::sqrt(lengthSquared);
    Vec2 n = d / length;
    float closingSpeed = DotProduct(velocityA - velocityB, n);
    return n * ((distance - length) * stiffness - closingSpeed * damping);
}

inline void WobboVectorTools::calculateSpringForce(Vec2 positionA, Vec2 velocityA, Vec2 positionB,
                                                   Vec2 velocityB, float distance, float stiffness,
                                                   float damping, Vec2& force) {
    force = calculateSpringForce(positionA, velocityA, positionB, velocityB, distance, stiffness, damping);
}

}  // namespace slime
