/*
 * Compares the 2D vector helpers with values worked out by hand: near where rounding may enter,
 * bit for bit where overloads have to agree. The closest-point and intersection tests are driven
 * by tables whose rows carry a name that is printed on failure. For intersections, a Member value
 * picks the function, and run and runPlain send the same row to the detailed overload and to the
 * one that returns just a bool. Output arguments start with values that no row expects, so a
 * result that was not written shows up as a failure.
 */
#include "physics/wobbo_vector_tools.h"

#include <gtest/gtest.h>

namespace slime {
namespace {

using VT = WobboVectorTools;
// An absolute tolerance. Near 100, the largest force checked here, neighbouring floats are about
// 7.6e-6 apart, so 1e-5 leaves room for one rounding step.
constexpr float kTol = 1e-5f;

void expectNear(Vec2 got, Vec2 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

TEST(WobboVectorTools, RotateAndTransformUseDegreesScaleThenRotationThenTranslation) {
    expectNear(VT::rotateVector({1, 0}, 90), {0, 1});
    expectNear(VT::rotateVector({1, 2}, -180), {-1, -2});
    // (1, 1) scaled by (2, 3) = (2, 3), rotated 90 deg = (-3, 2), moved by (10, 20).
    expectNear(VT::transformVector({1, 1}, {10, 20}, {2, 3}, 90), {7, 22});
    // The part along the normal flips: v - 2 (v . n) n with v . n = -1 gives (1, -1) + (0, 2) =
    // (1, 1).
    expectNear(VT::reflectVector({1, -1}, {0, 1}), {1, 1});
    // A quarter turn counter-clockwise needs just a swap and a sign change, so the result is
    // exact.
    EXPECT_EQ(VT::getPerpendicular({2, 3}), Vec2(-3, 2));
    EXPECT_TRUE(VT::isCCW({1, 0}, {0, 1}));
    EXPECT_TRUE(VT::isCCW({1, 0}, {2, 0}));  // parallel counts as counter-clockwise
    EXPECT_FALSE(VT::isCCW({0, 1}, {1, 0}));
}

// Arguments are position and velocity of A, the same for B, then rest length, stiffness and
// damping. The result is the force on A.
TEST(WobboVectorTools, SpringForce) {
    // Coincident ends: no direction, no force.
    EXPECT_EQ(VT::calculateSpringForce({1, 1}, {5, 0}, {1, 1}, {0, 0}, 2, 100, 10), Vec2());
    // Stretched to 3 with rest length 2: A at (3, 0) is pulled towards B at the origin.
    expectNear(VT::calculateSpringForce({3, 0}, {}, {0, 0}, {}, 2, 100, 10), {-100, 0});
    // Compressed: pushed away.
    expectNear(VT::calculateSpringForce({1, 0}, {}, {0, 0}, {}, 2, 100, 10), {100, 0});
    // At rest length, A moving away from B at 2: damping alone, -2 * 10 along n.
    expectNear(VT::calculateSpringForce({0, 2}, {0, 2}, {0, 0}, {0, 0}, 2, 100, 10), {0, -20});
}

// The point a is projected on the segment from b to c. The scalar is the clamped fraction of the
// way from b (0) to c (1): for "interior", x = 1 of 4 gives 0.25.
struct SegmentCase {
    const char* name;
    Vec2 a, b, c;
    Vec2 hit;
    float scalar, distance;
};

TEST(WobboVectorTools, ClosestPointOnSegment) {
    const SegmentCase cases[] = {
        {"before start", {-2, 1}, {0, 0}, {4, 0}, {0, 0}, 0, std::sqrt(5.f)},
        {"past end", {6, 0}, {0, 0}, {4, 0}, {4, 0}, 1, 2},
        {"interior", {1, -3}, {0, 0}, {4, 0}, {1, 0}, 0.25f, 3},
        {"at start", {0, 0}, {0, 0}, {4, 0}, {0, 0}, 0, 0},
        {"zero length", {3, 4}, {1, 1}, {1, 1}, {1, 1}, 0, std::sqrt(13.f)},
    };
    for (const SegmentCase& c : cases) {
        Vec2 hit, normal;
        float scalar = -1;
        float d = VT::getClosestPointOnSegment(c.a, c.b, c.c, hit, normal, scalar);
        expectNear(hit, c.hit, c.name);
        EXPECT_NEAR(scalar, c.scalar, kTol) << c.name;
        EXPECT_NEAR(d, c.distance, kTol) << c.name;

        Vec2 hit2;
        float scalar2 = -1;
        // Squaring the expected root rounds once more and magnifies its error, hence the wider
        // tolerance.
        EXPECT_NEAR(VT::getClosestPointOnSegmentSquared(c.a, c.b, c.c, hit2, scalar2), c.distance * c.distance,
                    1e-4f)
            << c.name;
        // The overloads have to agree exactly, so callers can switch between them without a shift
        // in the hit point.
        EXPECT_EQ(hit2, hit) << c.name;
        EXPECT_EQ(scalar2, scalar) << c.name;
        EXPECT_EQ(VT::getClosestPointOnSegment(c.a, c.b, c.c), hit) << c.name;
    }
    Vec2 hit, normal;
    float scalar;
    VT::getClosestPointOnSegment({1, 1}, {0, 0}, {4, 0}, hit, normal, scalar);
    expectNear(normal, {0, 1});  // left of B->C
    // A segment of zero length has no direction, so its normal is the zero vector.
    VT::getClosestPointOnSegment({1, 1}, {2, 2}, {2, 2}, hit, normal, scalar);
    EXPECT_EQ(normal, Vec2());
}

TEST(WobboVectorTools, ClosestPointOnLine) {
    Vec2 hit;
    EXPECT_NEAR(VT::getClosestPointOnLine({7, -2}, {0, 0}, {1, 0}, hit), 2, kTol);
    expectNear(hit, {7, 0});  // beyond C: the line is infinite
    // The fraction along the line is (1 * 2 + 6 * 2) / 8 = 1.75, which is past the second point
    // and is not clamped: -1 + 1.75 * 2 = 2.5.
    expectNear(VT::getClosestPointOnLine({0, 5}, {-1, -1}, {1, 1}), {2.5f, 2.5f});
    // A line through one point only: the distance to that point.
    EXPECT_NEAR(VT::getClosestPointOnLine({3, 4}, {0, 0}, {0, 0}, hit), 5, kTol);
    EXPECT_EQ(hit, Vec2());
}

// LineSegment and LineSegmentOnSegment stand for two functions whose names differ by one letter.
// They accept the same crossings but compute the hit from different objects.
enum class Member { Segments, RaySegment, Rays, LineSegment, LineSegmentOnSegment, Lines, RayLine };

// s is measured along the first object and t along the second, in units of a to b and c to d, or
// of the direction vector for rays.
bool run(Member m, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2& hit, float& s, float& t) {
    switch (m) {
        case Member::Segments: return VT::LineSegmentsIntersect(a, b, c, d, hit, s, t);
        case Member::RaySegment: return VT::RayIntersectsSegment(a, b, c, d, hit, s, t);
        case Member::Rays: return VT::RaysIntersect(a, b, c, d, hit, s, t);
        case Member::LineSegment: return VT::LineIntersectsSegment(a, b, c, d, hit, s, t);
        case Member::LineSegmentOnSegment: return VT::LineIntersectSegment(a, b, c, d, hit, s, t);
        case Member::Lines: return VT::LinesIntersect(a, b, c, d, hit, s, t);
        case Member::RayLine: return VT::RayIntersectsLine(a, b, c, d, hit, s, t);
    }
    // Reached just for a value outside the enumerators, where the function still has to return
    // something.
    return false;
}

bool runPlain(Member m, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    switch (m) {
        case Member::Segments: return VT::LineSegmentsIntersect(a, b, c, d);
        case Member::RaySegment: return VT::RayIntersectsSegment(a, b, c, d);
        case Member::Rays: return VT::RaysIntersect(a, b, c, d);
        case Member::LineSegment: return VT::LineIntersectsSegment(a, b, c, d);
        case Member::LineSegmentOnSegment: return VT::LineIntersectSegment(a, b, c, d);
        case Member::Lines: return VT::LinesIntersect(a, b, c, d);
        case Member::RayLine: return VT::RayIntersectsLine(a, b, c, d);
    }
    return false;
}

// The hit point is not stored, because the table is laid out so that it follows from s.
struct IntersectionCase {
    const char* name;
    Member member;
    Vec2 a, b, c, d;  // for rays b (or d) is the direction
    bool accepted;
    float s, t;
};

TEST(WobboVectorTools, Intersections) {
    // The first object runs along the x axis from the origin (a direction of (2, 0) for rays); the
    // second object's parameter is 0.5 unless the case moves it.
    const IntersectionCase cases[] = {
        {"segments cross", Member::Segments, {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, 0.5f, 0.5f},
        {"segments end to end", Member::Segments, {0, 0}, {2, 0}, {2, -1}, {2, 1}, true, 1, 0.5f},
        {"segments short of each other", Member::Segments, {0, 0}, {2, 0}, {3, -1}, {3, 1}, false, 1.5f, 0.5f},
        {"segment behind ray", Member::RaySegment, {0, 0}, {2, 0}, {-1, -1}, {-1, 1}, false, -0.5f, 0.5f},
        {"segment far along ray", Member::RaySegment, {0, 0}, {2, 0}, {9, -1}, {9, 1}, true, 4.5f, 0.5f},
        {"ray misses segment end", Member::RaySegment, {0, 0}, {2, 0}, {1, 1}, {1, 3}, false, 0.5f, -0.5f},
        {"rays meet ahead", Member::Rays, {0, 0}, {2, 0}, {1, -1}, {0, 2}, true, 0.5f, 0.5f},
        {"second ray points away", Member::Rays, {0, 0}, {2, 0}, {1, -1}, {0, -2}, false, 0.5f, -0.5f},
        {"line reaches segment behind", Member::LineSegment, {0, 0}, {2, 0}, {-4, -1}, {-4, 1}, true, -2, 0.5f},
        {"line misses segment", Member::LineSegment, {0, 0}, {2, 0}, {1, 1}, {1, 3}, false, 0.5f, -0.5f},
        {"line hit on segment", Member::LineSegmentOnSegment, {0, 0}, {2, 0}, {5, -1}, {5, 1}, true, 2.5f, 0.5f},
        {"lines anywhere", Member::Lines, {0, 0}, {2, 0}, {-7, 5}, {-7, 7}, true, -3.5f, -2.5f},
        {"line behind ray", Member::RayLine, {0, 0}, {2, 0}, {-7, 5}, {-7, 7}, false, -3.5f, -2.5f},
        {"line ahead of ray", Member::RayLine, {0, 0}, {2, 0}, {7, 5}, {7, 7}, true, 3.5f, -2.5f},
    };
    for (const IntersectionCase& c : cases) {
        // A rejected row passes only if the call itself sets hit back to zero.
        Vec2 hit{-9, -9};
        float s = -9, t = -9;
        bool got = run(c.member, c.a, c.b, c.c, c.d, hit, s, t);
        EXPECT_EQ(got, c.accepted) << c.name;
        EXPECT_EQ(runPlain(c.member, c.a, c.b, c.c, c.d), c.accepted) << c.name;
        // Parameters are reported even when the test rejects.
        EXPECT_NEAR(s, c.s, kTol) << c.name;
        // For "line ahead of ray" the crossing at x = 7 gives s = 7 / 2 = 3.5, and y running from
        // 5 to 7 reaches 0 at t = -5 / 2 = -2.5. A line has no limits, so the negative t is
        // accepted.
        EXPECT_NEAR(t, c.t, kTol) << c.name;
        // All cases cross the x axis, at x = 2 s.
        expectNear(hit, c.accepted ? Vec2{2 * c.s, 0} : Vec2{}, c.name);
    }
}

TEST(WobboVectorTools, ParallelObjectsNeverIntersect) {
    // The same four vectors suit the ray members too: read as directions, (2, 0) and (3, 0) are
    // parallel as well.
    for (Member m : {Member::Segments, Member::RaySegment, Member::Rays, Member::LineSegment,
                     Member::LineSegmentOnSegment, Member::Lines, Member::RayLine}) {
        Vec2 hit{-9, -9};
        float s = -9, t = -9;
        // Collinear and overlapping, still "parallel": no single crossing point.
        EXPECT_FALSE(run(m, {0, 0}, {2, 0}, {1, 0}, {3, 0}, hit, s, t));
        EXPECT_EQ(hit, Vec2());
        // Unlike a crossing rejected for its range, parallel objects have no parameters to report,
        // so both are zeroed.
        EXPECT_EQ(s, 0.f);
        EXPECT_EQ(t, 0.f);
    }
}

TEST(WobboVectorTools, LineIntersectSegmentMeasuresHitOnTheSegment) {
    // Crossing far from the origin of the line, where A + r s and C + q t round differently.
    Vec2 a{0, 0}, b{3, 1e-3f}, c{1000.3f, -1}, d{1000.1f, 1};
    // Floats near 1000 are about 6e-5 apart, so the two formulas can differ by more than kTol and
    // the results are kept apart.
    Vec2 onLine, onSegment;
    ASSERT_TRUE(VT::LineIntersectsSegment(a, b, c, d, onLine));
    ASSERT_TRUE(VT::LineIntersectSegment(a, b, c, d, onSegment));
    float s, t;
    VT::LineIntersectSegment(a, b, c, d, onSegment, s, t);
    // Exact equality pins the formula each function uses. Since s comes from the segment variant,
    // the second check also needs both functions to compute the same s.
    EXPECT_EQ(onSegment, c + (d - c) * t);
    EXPECT_EQ(onLine, a + (b - a) * s);
}

}  // namespace
}  // namespace slime
