/*
 * Simulates a soft body as point masses joined by damped springs in three sets (edge, internal,
 * custom), with an optional pull of each point towards its place in the rest shape. Spring ends
 * are indices that count the edge points first and the internal points after them, so shape
 * changes and flips have to clean or renumber the springs. Forces have two implementations: one
 * walks the point-mass objects, the other copies them to flat arrays, runs the sub-steps there and
 * copies the result back. A change to the arithmetic or the order of additions in one has to be
 * made in the other too.
 */
#include "physics/wobbo_spring_body.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <typeinfo>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "physics/wobbo_vector_tools.h"
#include "physics/wobbo_world.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/debug/debug_draw.h"

namespace slime {

SLIME_REGISTER_COMPONENT(WobboSpringBody);

namespace {

// Springs still on the previous default pair take the new one; then the defaults change.
void retune(std::vector<WobboSpring>& springs, float& stiffness, float& damping, float newStiffness,
            float newDamping) {
    if (newStiffness == stiffness && newDamping == damping) return;
    // Both values have to match, so a spring tuned by hand keeps its own pair. With defaults (50,
    // 2), a spring at (50, 2) follows the change while one at (50, 3) stays as it is.
    for (WobboSpring& s : springs)
        if (s.stiffness == stiffness && s.damping == damping) {
            s.stiffness = newStiffness;
            s.damping = newDamping;
        }
    // These are references to the body's default members, so they are written after the loop,
    // which still compares against the old pair.
    stiffness = newStiffness;
    damping = newDamping;
}

// x (1 + factor), except that a non-positive value becomes 1 when the factor makes things stiffer.
float scaledBy(float value, float factor) { return value <= 0 && factor > 0 ? 1.f : value * (1 + factor); }

// The outline is a closed ring over indices 0 to edgeCount - 1. With edgeCount 6, the pair (5, 0)
// counts as neighbours through the wrap, (2, 4) does not, and (2, 6) does not because 6 is already
// an internal point.
bool isOutlineNeighbour(int32_t p, int32_t q, int32_t edgeCount) {
    if (p >= edgeCount || q >= edgeCount) return false;
    return std::abs(p - q) == 1 || (p == 0 && q == edgeCount - 1) || (q == 0 && p == edgeCount - 1);
}

void describeSprings(Describer& d, const char* name, std::vector<WobboSpring>& springs) {
    const size_t count = d.beginList(name, springs.size());
    // The vector takes the size beginList hands back, before a reference to any element is taken,
    // so a describer that returns another count grows or shrinks the list first.
    springs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        d.beginElement(i);
        WobboSpring& s = springs[i];
        d.field("pointMassA", s.pointMassA);
        d.field("pointMassB", s.pointMassB);
        d.field("length", s.length);
        d.field("scaledLength", s.scaledLength);
        d.field("lengthMultiplier", s.lengthMultiplier);
        d.field("stiffness", s.stiffness);
        d.field("damping", s.damping);
        d.endElement();
    }
    d.endList();
}

}  // namespace

// ---- defaults -----------------------------------------------------------------------------------

void WobboSpringBody::setDefaultEdgeSpringStiffness(float value) {
    // The damping is passed as both the old and the new value, so this changes the stiffness half
    // of the pair alone. The five setters below work the same way for their own set and value.
    retune(mEdgeSprings, mDefaultEdgeSpringK, mDefaultEdgeSpringDamp, value, mDefaultEdgeSpringDamp);
}
void WobboSpringBody::setDefaultEdgeSpringDamping(float value) {
    retune(mEdgeSprings, mDefaultEdgeSpringK, mDefaultEdgeSpringDamp, mDefaultEdgeSpringK, value);
}
void WobboSpringBody::setDefaultInternalSpringStiffness(float value) {
    retune(mInternalSprings, mDefaultInternalSpringK, mDefaultInternalSpringDamp, value, mDefaultInternalSpringDamp);
}
void WobboSpringBody::setDefaultInternalSpringDamping(float value) {
    retune(mInternalSprings, mDefaultInternalSpringK, mDefaultInternalSpringDamp, mDefaultInternalSpringK, value);
}
void WobboSpringBody::setDefaultCustomSpringStiffness(float value) {
    retune(mCustomSprings, mDefaultCustomSpringK, mDefaultCustomSpringDamp, value, mDefaultCustomSpringDamp);
}
void WobboSpringBody::setDefaultCustomSpringDamping(float value) {
    retune(mCustomSprings, mDefaultCustomSpringK, mDefaultCustomSpringDamp, mDefaultCustomSpringK, value);
}

// ---- shape --------------------------------------------------------------------------------------

void WobboSpringBody::setShape(const WobboClosedShape& shape, ShapeSettingOptions options) {
    WobboBody::setShape(shape, options);  // ends with ClearInvalidSubComponents: bad springs are gone
    // Rebuild wins when both the rebuild and the clear flag are set. The old springs are cleared
    // first because the build functions append to what is there.
    if (hasFlag(options, ShapeSettingOptions::RebuildEdgeSprings)) {
        clearEdgeSprings();
        buildEdgeSprings();
    } else if (hasFlag(options, ShapeSettingOptions::ClearEdgeSprings)) {
        clearEdgeSprings();
    }
    if (hasFlag(options, ShapeSettingOptions::RebuildInternalSprings)) {
        clearInternalSprings();
        BuildInternalSprings();
    } else if (hasFlag(options, ShapeSettingOptions::ClearInternalSprings)) {
        clearInternalSprings();
    }
    if (hasFlag(options, ShapeSettingOptions::ClearCustomSprings)) clearCustomSprings();
    // This has to come after the builds: new springs start with length 0 and get their rest length
    // here. Springs that were kept, custom ones included, are measured again on the new shape,
    // which replaces a length set by hand.
    updateSpringDistances();
}

// Joins each edge point to the next and the last one back to point 0: four points give 0-1, 1-2,
// 2-3, 3-0. loadSubStepArrays looks for exactly this order at the front of the springs to use its
// faster ring pass, so another order still works but takes the general loop.
void WobboSpringBody::buildEdgeSprings() {
    const int32_t edgeCount = EdgePointMassCount();
    mEdgeSprings.reserve(mEdgeSprings.size() + size_t(edgeCount));
    for (int32_t i = 0; i < edgeCount; ++i)
        mEdgeSprings.emplace_back(i, i + 1 < edgeCount ? i + 1 : 0, 0.f, mDefaultEdgeSpringK, mDefaultEdgeSpringDamp);
}

// Makes one spring for each triangle side that is not on the outline. For a square cut into
// triangles (0, 1, 2) and (0, 2, 3), sides 0-1, 1-2, 2-3 and 3-0 are outline, 2-0 becomes a
// spring, and 0-2 from the second triangle is dropped as a repeat.
void WobboSpringBody::BuildInternalSprings() {
    const int32_t edgeCount = mBaseShape.EdgeVertexCount();
    const std::vector<int32_t>& triangles = mBaseShape.mTriangles;
    std::vector<WobboSpring> built;
    // The t + 2 bound leaves out an incomplete triple at the end of the list.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int32_t corners[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        for (int side = 0; side < 3; ++side) {
            const int32_t p = corners[side], q = corners[(side + 1) % 3];
            if (isOutlineNeighbour(p, q, edgeCount)) continue;  // the edge springs hold those
            // Two triangles that share a side usually list it in opposite directions, so both
            // orders are compared. The search covers the springs built in this call, not those
            // already in mInternalSprings, so a caller that does not clear first gets doubles.
            const bool known = std::any_of(built.begin(), built.end(), [&](const WobboSpring& s) {
                return (s.pointMassA == p && s.pointMassB == q) || (s.pointMassA == q && s.pointMassB == p);
            });
            if (!known) built.emplace_back(p, q, 0.f, mDefaultInternalSpringK, mDefaultInternalSpringDamp);
        }
    }
    mInternalSprings.insert(mInternalSprings.end(), built.begin(), built.end());
}

void WobboSpringBody::updateSpringDistances() {
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings})
        for (WobboSpring& s : *set) {
            // The length is set before scaledLengthOf runs, since that function multiplies by it.
            // lengthMultiplier is left alone and is applied later, when the force is computed.
            s.length = Vec2::distance(mBaseShape.getVertex(s.pointMassA), mBaseShape.getVertex(s.pointMassB));
            s.scaledLength = scaledLengthOf(s);
        }
}

// The rest length stretched along its own direction by the local scale: length x |scale (.) u| with u
// the unit vector from A's rest vertex to B's.
float WobboSpringBody::scaledLengthOf(const WobboSpring& spring) const {
    // Example: with rest vertices (3, 4) apart, length 5 and scale (2, 1), u is (0.6, 0.8), the
    // scaled u is (1.2, 0.8) with magnitude about 1.442, and the result is about 7.21, the length
    // of (6, 4). A custom length that differs from the rest distance is stretched by the same
    // ratio.
    const Vec2 d = mBaseShape.getVertex(spring.pointMassB) - mBaseShape.getVertex(spring.pointMassA);
    const float distance = d.magnitude();
    // Coincident rest vertices give no direction to scale along, and dividing by the distance
    // would yield NaN. The result is 0 here even if the spring has a length of its own.
    if (distance == 0) return 0;
    const Vec3 scale = Scale();
    const Vec2 u = d / distance;
    return spring.length * Vec2{u.x * scale.x, u.y * scale.y}.magnitude();
}

// Recomputes the scaled lengths from the stored local ones, without measuring the shape again, so
// lengths set by hand survive a change of scale.
void WobboSpringBody::HandleScaleModification() {
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings})
        for (WobboSpring& s : *set) s.scaledLength = scaledLengthOf(s);
}

// ---- forces -------------------------------------------------------------------------------------

void WobboSpringBody::accumulateInternalForces(float deltaTime) {
    WobboBody::accumulateInternalForces(deltaTime);
    // The base class's forces are still accumulated for a static body; the springs and shape
    // matching are what it goes without.
    if (mIsStatic) return;
    // The set order matters for the result: floating-point sums depend on the order of additions,
    // and loadSubStepArrays lines up the springs in this same order.
    applySprings(mEdgeSprings);
    applySprings(mInternalSprings);
    applySprings(mCustomSprings);
    applyShapeMatching(deltaTime);
}

void WobboSpringBody::applySprings(const std::vector<WobboSpring>& springs) {
    // Compared as unsigned, a negative index turns into a very large one (-1 becomes 4294967295),
    // so a single test per end rejects both negative and too large indices.
    const uint32_t count = uint32_t(PointMassCount());
    for (const WobboSpring& s : springs) {
        // Custom springs added in bulk are not checked until the next shape change: skip bad ones
        // here rather than read outside the point masses.
        if (uint32_t(s.pointMassA) >= count || uint32_t(s.pointMassB) >= count) continue;
        WobboPointMass& a = pointMassAt(s.pointMassA);
        WobboPointMass& b = pointMassAt(s.pointMassB);
        const Vec2 f = WobboVectorTools::calculateSpringForce(a.mPosition, a.velocity, b.mPosition, b.velocity,
                                                              s.scaledLength * s.lengthMultiplier, s.stiffness,
                                                              s.damping);
        // The same force is added at one end and taken off at the other, so a spring changes the
        // shape of the body without pushing it as a whole.
        a.force += f;
        b.force -= f;
    }
}

// A zero-length damped spring from every point mass to its rest vertex placed by the current
// transform. The damping acts on the velocity relative to the moving target, whose velocity is
// its travel since the previous integration: (target - previous) / h.
void WobboSpringBody::applyShapeMatching(float deltaTime) {
    // Past this point the stiffness is positive and there is at least one point mass. The step
    // must not be zero, since it is inverted below.
    if (!mShapeMatchingOn || mShapeSpringK <= 0 || PointMassCount() == 0) return;
    const Affine2D toWorld = transform().localToWorld();
    const Vec3 s = Scale();
    // The previous placement is prevPosition + R(mLastAngle) (scale (.) v), as transformVector computes it,
    // with the rotation worked out once.
    const float theta = mLastAngle * 0.017453292f;
    const float c = std::cos(theta), sn = std::sin(theta);
    const float inverseStep = 1.f / deltaTime;
    const auto pull = [&](WobboPointMass& pm, Vec2 v) {
        const Vec2 target = toWorld.apply(v).xy();
        const Vec2 scaled{v.x * s.x, v.y * s.y};
        const Vec2 previous = prevPosition + Vec2{scaled.x * c - scaled.y * sn, scaled.x * sn + scaled.y * c};
        // Example: a target that went from 1.0 to 1.1 in a step of 0.02 has velocity 5, so a point
        // already moving at 5 gets no damping. Damping against the absolute velocity would brake
        // the whole body as it moves.
        const Vec2 targetVelocity = (target - previous) * inverseStep;
        const Vec2 f = WobboVectorTools::calculateSpringForce(pm.mPosition, pm.velocity, target, targetVelocity, 0,
                                                              mShapeSpringK, mShapeSpringDamp);
        pm.force += f * pm.shapeMatchingMultiplier;
    };
    // Point masses and rest vertices are paired by index. If their counts differ, the surplus on
    // either side is left out, so a point without a rest vertex gets no pull.
    const size_t edges = std::min(mEdgePointMasses.size(), mBaseShape.mEdgeVertices.size());
    for (size_t i = 0; i < edges; ++i) pull(mEdgePointMasses[i], mBaseShape.mEdgeVertices[i]);
    const size_t internals = std::min(mInternalPointMasses.size(), mBaseShape.mInternalVertices.size());
    for (size_t j = 0; j < internals; ++j) pull(mInternalPointMasses[j], mBaseShape.mInternalVertices[j]);
}

// ---- sub-steps on flat arrays ----------------------------------------------------------------------
//
// The same arithmetic as accumulateInternalForces, integrate, ClearForces and the point-mass
// integration, operation for operation, so that both paths move a body identically; only the data
// layout differs: every loop below runs over contiguous floats.

namespace {

// Square roots and divisions are what the spring loops wait for: with SSE they run four at a time.
// SSE's square root and division round exactly as the scalar ones do, so the results are the same.
#ifdef __SSE2__
void springForces4(__m128 x, __m128 y, __m128 dvx, __m128 dvy, __m128 distance, __m128 stiffness, __m128 damping,
                   __m128& fx, __m128& fy) {
    // The inputs are end A minus end B, and the result is the force on A. With x = 3, y = 4,
    // distance 6, stiffness 10 and no relative motion, the length is 5, the magnitude (6 - 5) x 10
    // = 10 and the force (6, 8), which pushes A away from B.
    const __m128 lengthSquared = _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y));
    const __m128 length = _mm_sqrt_ps(lengthSquared);
    // Two ends on the same spot give 0 / 0, which is NaN. It is allowed to run through the
    // arithmetic because the mask at the end replaces it with zero.
    const __m128 nx = _mm_div_ps(x, length), ny = _mm_div_ps(y, length);
    const __m128 closingSpeed = _mm_add_ps(_mm_mul_ps(dvx, nx), _mm_mul_ps(dvy, ny));
    const __m128 magnitude =
        _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(distance, length), stiffness), _mm_mul_ps(closingSpeed, damping));
    // The comparison gives all ones or all zeros per lane, and a bitwise AND with zeros yields 0
    // even where the product is NaN. The limit applies to the squared length, so it stands for a
    // length of 1e-5.
    const __m128 keep = _mm_cmpge_ps(lengthSquared, _mm_set1_ps(1e-10f));  // short springs: no force
    fx = _mm_and_ps(keep, _mm_mul_ps(nx, magnitude));
    fy = _mm_and_ps(keep, _mm_mul_ps(ny, magnitude));
}
#endif

// The longest ring of springs that gets the ring's own pass (see springForcesOnArrays).
constexpr size_t kMostRingSprings = 64;

// calculateSpringForce with the short-spring test as a select, so that loops over it vectorise.
inline void springForce(float dx, float dy, float dvx, float dvy, float distance, float stiffness, float damping,
                        float& fx, float& fy) {
    const float lengthSquared = dx * dx + dy * dy;
    const float length = std::sqrt(lengthSquared);
    const float nx = dx / length, ny = dy / length;
    const float closingSpeed = dvx * nx + dvy * ny;
    const float magnitude = (distance - length) * stiffness - closingSpeed * damping;
    // The division has already been done at this point, so for coincident ends nx and ny may be
    // NaN; the selects below discard them.
    const bool tooShort = lengthSquared < 1e-10f;
    fx = tooShort ? 0.f : nx * magnitude;
    fy = tooShort ? 0.f : ny * magnitude;
}

}  // namespace

// Copies point masses, rest vertices and springs into subStep_. A false result means the body does
// not fit the flat layout, and the caller then takes the base class's path. The point order, edge
// then internal, matches the spring indices, so those can be used without translation.
bool WobboSpringBody::loadSubStepArrays() {
    const size_t edges = mEdgePointMasses.size(), internals = mInternalPointMasses.size(), n = edges + internals;
    // The flat loops read the rest vertex at the same index as the point, so both counts have to
    // agree exactly. This is tested before any array is touched.
    if (mBaseShape.mEdgeVertices.size() != edges || mBaseShape.mInternalVertices.size() != internals) return false;
    SubStepArrays& a = subStep_;
    // Rounds up to a multiple of four but never to n itself: 5 points give 8 slots, 7 give 8, and
    // 8 give 12. Index n is therefore a spare slot in every case, and the spare springs below rely
    // on it.
    const size_t padded = (n + 4) & ~size_t(3);  // room for at least one spare point
    a.count = n;
    a.padded = padded;
    for (std::vector<float>* v : {&a.x, &a.y, &a.vx, &a.vy, &a.fx, &a.fy, &a.ex, &a.ey, &a.inverseMass, &a.multiplier,
                                  &a.restX, &a.restY}) {
        v->resize(padded);
        // Zeros in the spare slots, together with a movable mask of 0, keep the spares at rest at
        // the origin while the loops run over them. They are cleared on each load because n may
        // have shrunk and left old values there.
        std::fill(v->begin() + std::ptrdiff_t(n), v->end(), 0.f);  // the spare points; the others follow
    }
    a.movable.assign(padded, 0u);
    a.packedState.resize(4 * padded);
    a.packedForce.resize(2 * padded);
    for (size_t i = 0; i < n; ++i) {
        const WobboPointMass& pm = i < edges ? mEdgePointMasses[i] : mInternalPointMasses[i - edges];
        const Vec2 rest = i < edges ? mBaseShape.mEdgeVertices[i] : mBaseShape.mInternalVertices[i - edges];
        // Summed once per load, so a change to either force during the sub-steps would not be
        // noticed until the next load.
        const Vec2 external = pm.externalForce + pm.persistantForce;  // the same sum in every sub-step
        a.x[i] = pm.mPosition.x;
        a.y[i] = pm.mPosition.y;
        a.vx[i] = pm.velocity.x;
        a.vy[i] = pm.velocity.y;
        a.fx[i] = pm.force.x;
        a.fy[i] = pm.force.y;
        a.ex[i] = external.x;
        a.ey[i] = external.y;
        a.inverseMass[i] = pm.mInverseMass;
        a.multiplier[i] = pm.shapeMatchingMultiplier;
        // A mask of all ones or all zeros, since the SSE integration uses it bitwise to choose
        // between moved and kept values.
        a.movable[i] = pm.isImmovable() ? 0u : ~0u;
        a.restX[i] = rest.x;
        a.restY[i] = rest.y;
    }
    const std::vector<WobboSpring>* sets[3] = {&mEdgeSprings, &mInternalSprings, &mCustomSprings};
    // The flattened springs are reused while nothing about them has changed. The point count is
    // part of the test because it decides which springs were skipped as out of range.
    bool unchanged = a.springPoints == n;
    // The offset grows by the current set's size before the set index moves on. Sizes are compared
    // before bytes: once the earlier sets have matched, `at` is the right place in springSource
    // and memcmp stays inside it.
    for (size_t set = 0, at = 0; set < 3 && unchanged; at += sets[set]->size(), ++set)
        unchanged = a.springSetSizes[set] == sets[set]->size() &&
                    (sets[set]->empty() ||
                     std::memcmp(a.springSource.data() + at, sets[set]->data(), sets[set]->size() * sizeof(WobboSpring)) == 0);
    if (unchanged) return true;
    a.springPoints = n;
    a.springSource.clear();
    for (size_t set = 0; set < 3; ++set) {
        a.springSetSizes[set] = sets[set]->size();
        a.springSource.insert(a.springSource.end(), sets[set]->begin(), sets[set]->end());
    }
    // Sized for every spring first and written by index: a push per field and spring cost more
    // than the copy itself.
    const size_t most = a.springSource.size();
    // The three extra slots leave room for the spare springs that round the count up to a multiple
    // of four.
    for (std::vector<int32_t>* v : {&a.springA, &a.springB}) v->resize(most + 3);
    for (std::vector<float>* v : {&a.springLength, &a.springK, &a.springDamping}) v->resize(most + 3);
    size_t count = 0;
    for (const WobboSpring& spring : a.springSource) {
        // As applySprings: springs with indices the body does not have are skipped.
        if (uint32_t(spring.pointMassA) >= n || uint32_t(spring.pointMassB) >= n) continue;
        a.springA[count] = spring.pointMassA;
        a.springB[count] = spring.pointMassB;
        a.springLength[count] = spring.scaledLength * spring.lengthMultiplier;
        a.springK[count] = spring.stiffness;
        a.springDamping[count] = spring.damping;
        ++count;
    }
    // Looks for a closed outline at the very front: springs 0-1, 1-2 and so on, then one back to
    // 0. With five edge points the chain stops at 4, spring 4 is 4-0, and the ring has 5 springs.
    // One spring out of order there leaves this at 0.
    a.ringSprings = 0;
    size_t chain = 0;
    while (chain < count && a.springA[chain] == int32_t(chain) && a.springB[chain] == int32_t(chain) + 1) ++chain;
    // The lower bound of four lets the ring pass fill at least one group of four; the upper bound
    // is what its buffer on the stack can hold.
    if (chain < count && a.springA[chain] == int32_t(chain) && a.springB[chain] == 0 && chain + 1 >= 4 &&
        chain + 1 <= kMostRingSprings)
        a.ringSprings = chain + 1;
    // For example, 10 springs get 2 spares and count becomes 12. Both ends sit on the same point,
    // so the squared length is 0 and the short-spring test returns zero force.
    for (; count % 4 != 0; ++count) {  // spare springs: no length, so no force, on the spare point
        a.springA[count] = a.springB[count] = int32_t(n);
        a.springLength[count] = a.springK[count] = a.springDamping[count] = 0;
    }
    for (std::vector<int32_t>* v : {&a.springA, &a.springB}) v->resize(count);
    for (std::vector<float>* v : {&a.springLength, &a.springK, &a.springDamping}) v->resize(count);
    return true;
}

// Writes back the three quantities the sub-steps change; masses, multipliers and external forces
// are just read there. The sizes of the point-mass vectors must be the same as at the load, or
// values would land on the wrong points.
void WobboSpringBody::storeSubStepArrays() {
    const SubStepArrays& a = subStep_;
    const size_t edges = mEdgePointMasses.size(), n = a.count;
    for (size_t i = 0; i < n; ++i) {
        WobboPointMass& pm = i < edges ? mEdgePointMasses[i] : mInternalPointMasses[i - edges];
        pm.mPosition = {a.x[i], a.y[i]};
        pm.velocity = {a.vx[i], a.vy[i]};
        pm.force = {a.fx[i], a.fy[i]};
    }
}

void WobboSpringBody::springForcesOnArrays() {
    SubStepArrays& a = subStep_;
    const size_t count = a.springA.size(), n = a.padded;
    // The __restrict qualifiers promise that these arrays do not overlap, which holds because each
    // pointer comes from a vector of its own.
    const int32_t* __restrict pa = a.springA.data();
    const int32_t* __restrict pb = a.springB.data();
    const float* __restrict length = a.springLength.data();
    const float* __restrict k = a.springK.data();
    const float* __restrict damping = a.springDamping.data();
    float* __restrict fx = a.fx.data();
    float* __restrict fy = a.fy.data();
    // Each spring reads both its ends and adds to both: with every point's position and velocity
    // side by side (x, y, vx, vy) and its force as a pair (fx, fy), an end is one load and a force
    // one load and one store. The forces are still added in spring order, end A then end B. The
    // positions and velocities were laid out so by the previous integration (or the load); the
    // forces are laid out here, after the drag, a plain force, is taken off; shape matching takes
    // them back.
    const float* __restrict state = a.packedState.data();
    float* __restrict force = a.packedForce.data();
    const float* __restrict vx = a.vx.data();
    const float* __restrict vy = a.vy.data();
    size_t laid = 0;
#ifdef __SSE2__
    const __m128 dragging = _mm_set1_ps(drag);
    // n is a multiple of four, so with SSE this loop covers each point and the scalar loop after
    // it has nothing left to do.
    for (; laid + 4 <= n; laid += 4) {
        const __m128 x = _mm_sub_ps(_mm_loadu_ps(fx + laid), _mm_mul_ps(_mm_loadu_ps(vx + laid), dragging));
        const __m128 y = _mm_sub_ps(_mm_loadu_ps(fy + laid), _mm_mul_ps(_mm_loadu_ps(vy + laid), dragging));
        // Interleaves the two rows: the low half gives x0, y0, x1, y1 and the high half x2, y2,
        // x3, y3, which is the pair layout of packedForce.
        _mm_storeu_ps(force + 2 * laid, _mm_unpacklo_ps(x, y));
        _mm_storeu_ps(force + 2 * laid + 4, _mm_unpackhi_ps(x, y));
    }
#endif
    for (size_t i = laid; i < n; ++i) {
        force[2 * i] = fx[i] - vx[i] * drag;
        force[2 * i + 1] = fy[i] - vy[i] * drag;
    }
    // The ring first, if the springs start with one: spring k only meets points k and k + 1, so
    // point p's force takes spring p - 1's (at its end B) and then spring p's (at its end A), as in
    // spring order, and the ring's forces are all worked out before any is added.
    size_t s = 0;
    if (const size_t ring = a.ringSprings; ring != 0) {
        const float* __restrict x = a.x.data();
        const float* __restrict y = a.y.data();
        // The alignment is needed by _mm_store_ps below; r moves in fours, so each store starts on
        // a multiple of four floats.
        alignas(16) float pairs[2 * kMostRingSprings + 4];  // spring k's force: pairs[2k], pairs[2k + 1]
        size_t r = 0;
#ifdef __SSE2__
        for (; r + 4 <= ring; r += 4) {  // springs r to r + 3, their ends B r + 1 to r + 4 (the last wrapped)
            const auto ends = [r, ring](const float* v) {
                // With a ring of 8, the group at r = 0 loads points 1 to 4, while at r = 4 the
                // last end would be point 8, so 5, 6, 7 and 0 are gathered instead. _mm_set_ps
                // takes its highest lane first, hence the reversed order.
                return r + 5 <= ring ? _mm_loadu_ps(v + r + 1) : _mm_set_ps(v[0], v[r + 3], v[r + 2], v[r + 1]);
            };
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + r), ends(x));
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + r), ends(y));
            const __m128 dvx = _mm_sub_ps(_mm_loadu_ps(vx + r), ends(vx));
            const __m128 dvy = _mm_sub_ps(_mm_loadu_ps(vy + r), ends(vy));
            __m128 forceX, forceY;
            springForces4(dx, dy, dvx, dvy, _mm_loadu_ps(length + r), _mm_loadu_ps(k + r), _mm_loadu_ps(damping + r),
                          forceX, forceY);
            _mm_store_ps(pairs + 2 * r, _mm_unpacklo_ps(forceX, forceY));
            _mm_store_ps(pairs + 2 * r + 4, _mm_unpackhi_ps(forceX, forceY));
        }
#endif
        // Takes the springs left after the groups of four, or the entire ring without SSE. For a
        // ring of 6 these are springs 4 and 5, and spring 5 wraps to point 0.
        for (; r < ring; ++r) {
            const size_t j = r + 1 == ring ? 0 : r + 1;
            springForce(x[r] - x[j], y[r] - y[j], vx[r] - vx[j], vy[r] - vy[j], length[r], k[r], damping[r],
                        pairs[2 * r], pairs[2 * r + 1]);
        }
        // Point 0 is apart from the rest because it meets spring 0 first, at end A, and the
        // closing spring last, at end B. Its addition therefore comes before its subtraction, the
        // reverse of the other points.
        force[0] = (force[0] + pairs[0]) - pairs[2 * ring - 2];
        force[1] = (force[1] + pairs[1]) - pairs[2 * ring - 1];
        size_t p = 1;
#ifdef __SSE2__
        for (; p + 2 <= ring; p += 2) {  // points p and p + 1
            // `before` holds the forces of springs p - 1 and p, `after` those of springs p and p +
            // 1, so one subtraction and one addition finish two points.
            const __m128 before = _mm_loadu_ps(pairs + 2 * (p - 1)), after = _mm_loadu_ps(pairs + 2 * p);
            _mm_storeu_ps(force + 2 * p, _mm_add_ps(_mm_sub_ps(_mm_loadu_ps(force + 2 * p), before), after));
        }
#endif
        for (; p < ring; ++p) {
            force[2 * p] = (force[2 * p] - pairs[2 * (p - 1)]) + pairs[2 * p];
            force[2 * p + 1] = (force[2 * p + 1] - pairs[2 * (p - 1) + 1]) + pairs[2 * p + 1];
        }
        // The general loops carry on with whatever follows the ring, usually the internal and
        // custom springs.
        s = ring;
    }
#ifdef __SSE2__
    const auto end = [state](int32_t i) { return _mm_loadu_ps(state + 4 * size_t(i)); };
    // One spring's (fx, fy) in the low half of `pair`, added at end A and taken off at end B.
    const auto addPair = [force](int32_t i, int32_t j, __m128 pair) {
        // A double is used as a carrier for two floats: load and store move 8 bytes unchanged, and
        // the addition itself is done on floats. Whatever the upper half of `pair` holds is never
        // stored.
        double* at = reinterpret_cast<double*>(force + 2 * size_t(i));
        _mm_store_sd(at, _mm_castps_pd(_mm_add_ps(_mm_castpd_ps(_mm_load_sd(at)), pair)));
        // End B is loaded after end A has been stored, so the two updates stay correct even when
        // both ends are the same point.
        double* bt = reinterpret_cast<double*>(force + 2 * size_t(j));
        _mm_store_sd(bt, _mm_castps_pd(_mm_sub_ps(_mm_castpd_ps(_mm_load_sd(bt)), pair)));
    };
    for (; s + 4 <= count; s += 4) {
        // Four springs' differences (A minus B), one row per spring, turned into one row per quantity.
        __m128 dx = _mm_sub_ps(end(pa[s]), end(pb[s]));  // spring s: dx, dy, dvx, dvy
        __m128 dy = _mm_sub_ps(end(pa[s + 1]), end(pb[s + 1]));
        __m128 dvx = _mm_sub_ps(end(pa[s + 2]), end(pb[s + 2]));
        __m128 dvy = _mm_sub_ps(end(pa[s + 3]), end(pb[s + 3]));
        _MM_TRANSPOSE4_PS(dx, dy, dvx, dvy);  // now dx holds the four springs' dx, and so on
        __m128 forceX, forceY;
        springForces4(dx, dy, dvx, dvy, _mm_loadu_ps(length + s), _mm_loadu_ps(k + s), _mm_loadu_ps(damping + s),
                      forceX, forceY);
        // `first` carries the forces of springs s and s + 1, `second` those of s + 2 and s + 3;
        // _mm_movehl_ps brings the later one down to the low half that addPair uses.
        const __m128 first = _mm_unpacklo_ps(forceX, forceY), second = _mm_unpackhi_ps(forceX, forceY);
        // The springs are added one after another rather than as a group, since two of them may
        // share a point and a combined store would lose one of the contributions.
        addPair(pa[s], pb[s], first);
        addPair(pa[s + 1], pb[s + 1], _mm_movehl_ps(first, first));
        addPair(pa[s + 2], pb[s + 2], second);
        addPair(pa[s + 3], pb[s + 3], _mm_movehl_ps(second, second));
    }
#endif
    // The total is a multiple of four, but the ring may end between groups: with a ring of 5 and 8
    // springs in all, springs 5 to 7 are handled here. Without SSE, this loop does all springs
    // outside the ring.
    for (; s < count; ++s) {
        const float* i = state + 4 * size_t(pa[s]);
        const float* j = state + 4 * size_t(pb[s]);
        float sfx = 0, sfy = 0;
        springForce(i[0] - j[0], i[1] - j[1], i[2] - j[2], i[3] - j[3], length[s], k[s], damping[s], sfx, sfy);
        force[2 * size_t(pa[s])] += sfx;
        force[2 * size_t(pa[s]) + 1] += sfy;
        force[2 * size_t(pb[s])] -= sfx;
        force[2 * size_t(pb[s]) + 1] -= sfy;
    }
}

void WobboSpringBody::shapeMatchingOnArrays(float deltaTime) {
    SubStepArrays& a = subStep_;
    const size_t n = a.padded;
    const float* __restrict force = a.packedForce.data();  // this sub-step's forces so far, as pairs
    // With shape matching off, the forces still have to be moved from the pairs back to fx and fy,
    // because that is where integrateArrays reads them. The call can therefore not be skipped.
    if (!mShapeMatchingOn || mShapeSpringK <= 0 || a.count == 0) {
        for (size_t i = 0; i < n; ++i) {
            a.fx[i] = force[2 * i];
            a.fy[i] = force[2 * i + 1];
        }
        return;
    }
    // Read anew in each sub-step, as the body's position and angle are derived again after each
    // integration.
    const Affine2D m = transform().localToWorld();
    const Vec3 scale = Scale();
    const float theta = mLastAngle * 0.017453292f;
    const float c = std::cos(theta), sn = std::sin(theta);
    const float inverseStep = 1.f / deltaTime;
    const float k = mShapeSpringK, damping = mShapeSpringDamp, px = prevPosition.x, py = prevPosition.y;
    const float* __restrict rx = a.restX.data();
    const float* __restrict ry = a.restY.data();
    const float* __restrict x = a.x.data();
    const float* __restrict y = a.y.data();
    const float* __restrict vx = a.vx.data();
    const float* __restrict vy = a.vy.data();
    const float* __restrict multiplier = a.multiplier.data();
    float* __restrict fx = a.fx.data();
    float* __restrict fy = a.fy.data();
    // The target: the rest vertex placed by the transform now; its velocity: from where the previous
    // integration placed it. A zero-length spring pulls the point towards it.
    size_t i = 0;
#ifdef __SSE2__
    const __m128 ma = _mm_set1_ps(m.a), mb = _mm_set1_ps(m.b), mc = _mm_set1_ps(m.c), md = _mm_set1_ps(m.d);
    const __m128 mtx = _mm_set1_ps(m.tx), mty = _mm_set1_ps(m.ty);
    const __m128 scaleX = _mm_set1_ps(scale.x), scaleY = _mm_set1_ps(scale.y);
    const __m128 cosine = _mm_set1_ps(c), sine = _mm_set1_ps(sn), inverse = _mm_set1_ps(inverseStep);
    const __m128 prevX0 = _mm_set1_ps(px), prevY0 = _mm_set1_ps(py);
    const __m128 stiffness = _mm_set1_ps(k), damp = _mm_set1_ps(damping);
    for (; i + 4 <= n; i += 4) {
        const __m128 restX = _mm_loadu_ps(rx + i), restY = _mm_loadu_ps(ry + i);
        // The matrix maps x to a x + c y + tx and y to b x + d y + ty. The terms are summed in the
        // same order as in the scalar loop below, to keep the rounding the same.
        const __m128 tx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ma, restX), _mm_mul_ps(mc, restY)), mtx);
        const __m128 ty = _mm_add_ps(_mm_add_ps(_mm_mul_ps(mb, restX), _mm_mul_ps(md, restY)), mty);
        const __m128 sx = _mm_mul_ps(restX, scaleX), sy = _mm_mul_ps(restY, scaleY);
        const __m128 prevX = _mm_add_ps(prevX0, _mm_sub_ps(_mm_mul_ps(sx, cosine), _mm_mul_ps(sy, sine)));
        const __m128 prevY = _mm_add_ps(prevY0, _mm_add_ps(_mm_mul_ps(sx, sine), _mm_mul_ps(sy, cosine)));
        const __m128 tvx = _mm_mul_ps(_mm_sub_ps(tx, prevX), inverse), tvy = _mm_mul_ps(_mm_sub_ps(ty, prevY), inverse);
        __m128 forceX, forceY;
        // The target takes the role of end B and the wanted distance is zero, so the result points
        // from the point mass to its target.
        springForces4(_mm_sub_ps(_mm_loadu_ps(x + i), tx), _mm_sub_ps(_mm_loadu_ps(y + i), ty),
                      _mm_sub_ps(_mm_loadu_ps(vx + i), tvx), _mm_sub_ps(_mm_loadu_ps(vy + i), tvy), _mm_setzero_ps(),
                      stiffness, damp, forceX, forceY);
        // The spare slots have multiplier 0, so the pull computed for them adds nothing.
        const __m128 mult = _mm_loadu_ps(multiplier + i);
        const __m128 pairs01 = _mm_loadu_ps(force + 2 * i), pairs23 = _mm_loadu_ps(force + 2 * i + 4);
        // Undoes the interleaving: lanes 0 and 2 of both registers give x0 to x3, lanes 1 and 3
        // give y0 to y3.
        const __m128 sumX = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 sumY = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
        _mm_storeu_ps(fx + i, _mm_add_ps(sumX, _mm_mul_ps(forceX, mult)));
        _mm_storeu_ps(fy + i, _mm_add_ps(sumY, _mm_mul_ps(forceY, mult)));
    }
#endif
    for (; i < n; ++i) {
        const float tx = m.a * rx[i] + m.c * ry[i] + m.tx, ty = m.b * rx[i] + m.d * ry[i] + m.ty;
        const float sx = rx[i] * scale.x, sy = ry[i] * scale.y;
        const float prevX = px + (sx * c - sy * sn), prevY = py + (sx * sn + sy * c);
        const float tvx = (tx - prevX) * inverseStep, tvy = (ty - prevY) * inverseStep;
        float sfx = 0, sfy = 0;
        springForce(x[i] - tx, y[i] - ty, vx[i] - tvx, vy[i] - tvy, 0, k, damping, sfx, sfy);
        fx[i] = force[2 * i] + sfx * multiplier[i];
        fy[i] = force[2 * i + 1] + sfy * multiplier[i];
    }
}

// Moves the points by one sub-step and leaves the arrays ready for the next one: forces are
// zeroed, and packedState gets the new positions and velocities, which springForcesOnArrays reads.
void WobboSpringBody::integrateArrays(float deltaTime) {
    SubStepArrays& a = subStep_;
    const size_t n = a.padded;
    const float stepSquared = deltaTime * deltaTime;
    float* __restrict x = a.x.data();
    float* __restrict y = a.y.data();
    float* __restrict vx = a.vx.data();
    float* __restrict vy = a.vy.data();
    float* __restrict fx = a.fx.data();
    float* __restrict fy = a.fy.data();
    const float* __restrict ex = a.ex.data();
    const float* __restrict ey = a.ey.data();
    const float* __restrict inverseMass = a.inverseMass.data();
    const uint32_t* __restrict movable = a.movable.data();
    float* __restrict state = a.packedState.data();  // for the next sub-step's springs
    size_t i = 0;
#ifdef __SSE2__
    const __m128 step = _mm_set1_ps(deltaTime), squared = _mm_set1_ps(stepSquared), half = _mm_set1_ps(0.5f);
    // Picks `moved` where the mask is ones and `kept` where it is zeros, so immovable points keep
    // both position and velocity without a branch.
    const auto select = [](__m128 moves, __m128 moved, __m128 kept) {
        return _mm_or_ps(_mm_and_ps(moves, moved), _mm_andnot_ps(moves, kept));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128 forceX = _mm_add_ps(_mm_loadu_ps(fx + i), _mm_loadu_ps(ex + i));
        const __m128 forceY = _mm_add_ps(_mm_loadu_ps(fy + i), _mm_loadu_ps(ey + i));
        const __m128 im = _mm_loadu_ps(inverseMass + i);
        const __m128 oldVx = _mm_loadu_ps(vx + i), oldVy = _mm_loadu_ps(vy + i);
        const __m128 oldX = _mm_loadu_ps(x + i), oldY = _mm_loadu_ps(y + i);
        const __m128 newVx = _mm_add_ps(oldVx, _mm_mul_ps(_mm_mul_ps(forceX, im), step));
        const __m128 newVy = _mm_add_ps(oldVy, _mm_mul_ps(_mm_mul_ps(forceY, im), step));
        // The factors are multiplied in the same sequence as in the scalar loop; regrouping them
        // could change the last bits of the result.
        const __m128 newX = _mm_add_ps(
            oldX, _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(forceX, half), im), squared), _mm_mul_ps(newVx, step)));
        const __m128 newY = _mm_add_ps(
            oldY, _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(forceY, half), im), squared), _mm_mul_ps(newVy, step)));
        const __m128 moves = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(movable + i)));
        __m128 keptX = select(moves, newX, oldX), keptY = select(moves, newY, oldY);
        __m128 keptVx = select(moves, newVx, oldVx), keptVy = select(moves, newVy, oldVy);
        _mm_storeu_ps(vx + i, keptVx);
        _mm_storeu_ps(vy + i, keptVy);
        _mm_storeu_ps(x + i, keptX);
        _mm_storeu_ps(y + i, keptY);
        _MM_TRANSPOSE4_PS(keptX, keptY, keptVx, keptVy);  // one row per point: x, y, vx, vy
        _mm_storeu_ps(state + 4 * i, keptX);
        _mm_storeu_ps(state + 4 * i + 4, keptY);
        _mm_storeu_ps(state + 4 * i + 8, keptVx);
        _mm_storeu_ps(state + 4 * i + 12, keptVy);
        _mm_storeu_ps(fx + i, _mm_setzero_ps());  // ClearForces
        _mm_storeu_ps(fy + i, _mm_setzero_ps());
    }
#endif
    for (; i < n; ++i) {
        // WobboPointMass::integrate: v += F/m dt, x += F/m dt^2 / 2 + v dt.
        const float forceX = fx[i] + ex[i], forceY = fy[i] + ey[i];
        // Example: force 2, inverse mass 0.5 and step 0.1 from rest give velocity 0.1 and a move
        // of 0.005 + 0.01 = 0.015. The position uses the new velocity, not the old one.
        const float newVx = vx[i] + forceX * inverseMass[i] * deltaTime;
        const float newVy = vy[i] + forceY * inverseMass[i] * deltaTime;
        const float newX = x[i] + (forceX * 0.5f * inverseMass[i] * stepSquared + newVx * deltaTime);
        const float newY = y[i] + (forceY * 0.5f * inverseMass[i] * stepSquared + newVy * deltaTime);
        const bool moves = movable[i] != 0;
        vx[i] = moves ? newVx : vx[i];
        vy[i] = moves ? newVy : vy[i];
        x[i] = moves ? newX : x[i];
        y[i] = moves ? newY : y[i];
        state[4 * i] = x[i];
        state[4 * i + 1] = y[i];
        state[4 * i + 2] = vx[i];
        state[4 * i + 3] = vy[i];
        fx[i] = 0;  // ClearForces
        fy[i] = 0;
    }
    // Stored before runSubSteps derives the new position and angle, so these keep the placement
    // this sub-step worked with. Shape matching in the next sub-step compares against it to get
    // the targets' velocity; storing them after the derivation would make that velocity vanish.
    prevPosition = Position();
    mLastAngle = Angle();
}

void WobboSpringBody::runSubSteps(float h, int32_t iterations) {
    // The flat path calls fixed steps of this exact class, so a derived type goes through the base
    // class, where its own overrides can take part. The load comes last in the condition and is
    // therefore not run for bodies already ruled out.
    if (typeid(*this) != typeid(WobboSpringBody) || mIsStatic || mIsKinematic || !loadSubStepArrays()) {
        WobboBody::runSubSteps(h, iterations);
        return;
    }
    SubStepArrays& a = subStep_;
    const size_t n = a.padded;
    // The first spring pass needs this layout before any integration has produced it. The spare
    // slots are filled as well, because the spare springs read one of them.
    for (size_t i = 0; i < n; ++i) {  // the springs' layout; each integration keeps it up to date
        a.packedState[4 * i] = a.x[i];
        a.packedState[4 * i + 1] = a.y[i];
        a.packedState[4 * i + 2] = a.vx[i];
        a.packedState[4 * i + 3] = a.vy[i];
    }
    // Each call uses what the one before it left: the springs write packedForce, shape matching
    // turns it into fx and fy, integration consumes and clears those, and the derivation reads the
    // moved points. With zero iterations the loaded values are simply written back.
    for (int32_t step = 0; step < iterations; ++step) {
        springForcesOnArrays();  // the drag first, then the springs
        shapeMatchingOnArrays(h);
        integrateArrays(h);
        derivePositionAndAngle(h, a.x.data(), a.y.data());  // edge point masses come first
    }
    storeSubStepArrays();
}

void WobboSpringBody::modifySolidityByPercent(float percent) {
    // A percent of 50 gives p = 0.5: stiffness 100 becomes 150 and damping 10 becomes 10.5, as
    // damping follows at a tenth of the rate. At -100 the stiffness drops to 0 and a later
    // increase starts from 1. Steps do not cancel out: +50 and then -50 leaves 75% of the
    // stiffness.
    const float p = std::clamp(percent, -100.f, 100.f) / 100.f;
    const float dampingFactor = 0.1f * p;
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings})
        for (WobboSpring& s : *set) {
            s.stiffness = scaledBy(s.stiffness, p);
            s.damping = scaledBy(s.damping, dampingFactor);
        }
    // The defaults go through the same scaling as the springs, so a spring that was on the default
    // pair still matches it and keeps following the default setters.
    mDefaultCustomSpringK = scaledBy(mDefaultCustomSpringK, p);
    mDefaultCustomSpringDamp = scaledBy(mDefaultCustomSpringDamp, dampingFactor);
    mDefaultInternalSpringK = scaledBy(mDefaultInternalSpringK, p);
    mDefaultInternalSpringDamp = scaledBy(mDefaultInternalSpringDamp, dampingFactor);
    mDefaultEdgeSpringK = scaledBy(mDefaultEdgeSpringK, p);
    mDefaultEdgeSpringDamp = scaledBy(mDefaultEdgeSpringDamp, dampingFactor);
    mShapeSpringK = scaledBy(mShapeSpringK, p);
    mShapeSpringDamp = scaledBy(mShapeSpringDamp, dampingFactor);
}

// ---- flips --------------------------------------------------------------------------------------

void WobboSpringBody::FlipX() {
    // The base class flips the points first; the spring indices are then renumbered to suit the
    // new order.
    WobboBody::FlipX();
    remapAfterFlip();
}

void WobboSpringBody::FlipY() {
    WobboBody::FlipY();
    remapAfterFlip();
}

// The flip reversed the edge and the internal arrays separately; each spring end follows its point mass.
void WobboSpringBody::remapAfterFlip() {
    const int32_t edgeCount = EdgePointMassCount(), internalCount = InternalPointMassCount();
    const auto remap = [&](int32_t index) {
        // With 4 edge and 2 internal points, 0 becomes 3, 3 becomes 0, 4 becomes 5 and 5 becomes
        // 4. Edge springs 0-1, 1-2, 2-3, 3-0 turn into 3-2, 2-1, 1-0, 0-3, which the ring test in
        // loadSubStepArrays does not match, so they run through the general loop.
        if (index >= 0 && index < edgeCount) return edgeCount - 1 - index;
        if (index >= edgeCount && index < edgeCount + internalCount)
            return edgeCount + (internalCount - 1 - (index - edgeCount));
        // An index outside both ranges is passed through unchanged; the force loops skip such
        // springs.
        return index;
    };
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings})
        for (WobboSpring& s : *set) {
            s.pointMassA = remap(s.pointMassA);
            s.pointMassB = remap(s.pointMassB);
        }
}

// ---- spring access ------------------------------------------------------------------------------

WobboSpring* WobboSpringBody::getSpring(int32_t index) {
    // One running index covers the three sets in the order edge, internal, custom. With 4 edge and
    // 2 internal springs, index 5 becomes 1 after the subtraction and names the second internal
    // spring.
    if (index < 0) return nullptr;
    if (index < EdgeSpringCount()) return &mEdgeSprings[size_t(index)];
    index -= EdgeSpringCount();
    if (index < InternalSpringCount()) return &mInternalSprings[size_t(index)];
    index -= InternalSpringCount();
    return index < CustomSpringCount() ? &mCustomSprings[size_t(index)] : nullptr;
}

// The pointer leads into the vector itself, so it is good until springs are added to or removed
// from that set. The same goes for the other spring getters.
WobboSpring* WobboSpringBody::getEdgeSpring(int32_t index) {
    return index >= 0 && index < EdgeSpringCount() ? &mEdgeSprings[size_t(index)] : nullptr;
}

WobboSpring* WobboSpringBody::getInternalSpring(int32_t index) {
    return index >= 0 && index < InternalSpringCount() ? &mInternalSprings[size_t(index)] : nullptr;
}

WobboSpring* WobboSpringBody::getCustomSpring(int32_t index) {
    return index >= 0 && index < CustomSpringCount() ? &mCustomSprings[size_t(index)] : nullptr;
}

void WobboSpringBody::addCustomSpring(const WobboSpring& spring) {
    const int32_t vertices = mBaseShape.VertexCount();
    // A spring with an end outside the rest shape is dropped without a message, because
    // scaledLengthOf reads the rest vertices of both ends.
    if (spring.pointMassA < 0 || spring.pointMassA >= vertices || spring.pointMassB < 0 ||
        spring.pointMassB >= vertices)
        return;
    // The length is taken as the caller gave it, while scaledLength is worked out for the present
    // scale, whatever the argument held.
    WobboSpring added = spring;
    added.scaledLength = scaledLengthOf(added);
    mCustomSprings.push_back(added);
}

void WobboSpringBody::addCustomSprings(const std::vector<WobboSpring>& springs) {
    for (const WobboSpring& spring : springs) {
        WobboSpring added = spring;
        added.scaledLength = scaledLengthOf(added);
        mCustomSprings.push_back(added);
    }
}

// Finds the spring by its address, not its values: the pointer has to come from one of the
// getters, and a copy of a spring removes nothing. The set whose storage contains the address
// loses that element.
void WobboSpringBody::RemoveSpring(const WobboSpring* spring) {
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings}) {
        if (set->empty() || spring < set->data() || spring >= set->data() + set->size()) continue;
        // The later springs in the set move down one place, so their indices shrink by one and
        // pointers to them no longer refer to the same spring.
        set->erase(set->begin() + (spring - set->data()));
        return;
    }
}

void WobboSpringBody::clearAllSprings() {
    clearEdgeSprings();
    clearInternalSprings();
    clearCustomSprings();
}
void WobboSpringBody::clearEdgeSprings() { mEdgeSprings.clear(); }
void WobboSpringBody::clearInternalSprings() { mInternalSprings.clear(); }
void WobboSpringBody::clearCustomSprings() { mCustomSprings.clear(); }

// Keeps the springs with both ends in 0 to limit - 1, in their old order. The number in the
// warning is the index before removal, so it may not match the list afterwards.
void WobboSpringBody::clearInvalid(std::vector<WobboSpring>& springs, int32_t limit, const char* kind) {
    std::vector<WobboSpring> kept;
    kept.reserve(springs.size());
    for (size_t i = 0; i < springs.size(); ++i) {
        const WobboSpring& s = springs[i];
        if (s.pointMassA >= 0 && s.pointMassA < limit && s.pointMassB >= 0 && s.pointMassB < limit)
            kept.push_back(s);
        else
            log::warning(gameObject().name() + kind + std::to_string(i) + " is invalid, removing.");
    }
    springs = std::move(kept);
}

// The limit is tighter here: edge springs may join edge points alone, while internal and custom
// springs may reach any point mass.
void WobboSpringBody::ClearInvalidEdgeSprings() { clearInvalid(mEdgeSprings, EdgePointMassCount(), " edge WobboSpring # "); }
void WobboSpringBody::ClearInvalidInternalSprings() {
    clearInvalid(mInternalSprings, PointMassCount(), " internal WobboSpring # ");
}
void WobboSpringBody::ClearInvalidCustomSprings() {
    clearInvalid(mCustomSprings, PointMassCount(), " custom WobboSpring # ");
}

void WobboSpringBody::ClearInvalidSprings() {
    ClearInvalidEdgeSprings();
    ClearInvalidInternalSprings();
    ClearInvalidCustomSprings();
}

void WobboSpringBody::ClearInvalidSubComponents() {
    // The base class cleans up first, so the springs are checked against the point masses it
    // leaves.
    WobboBody::ClearInvalidSubComponents();
    ClearInvalidSprings();
}

// Sets the springs but not the defaults. Unless the new pair equals the default one, these springs
// stop following the default setters. This holds for the internal and custom versions below as
// well.
void WobboSpringBody::setEdgeSpringConstants(float stiffness, float damping) {
    for (WobboSpring& s : mEdgeSprings) s.stiffness = stiffness, s.damping = damping;
}
void WobboSpringBody::setInternalSpringConstants(float stiffness, float damping) {
    for (WobboSpring& s : mInternalSprings) s.stiffness = stiffness, s.damping = damping;
}
void WobboSpringBody::setCustomSpringConstants(float stiffness, float damping) {
    for (WobboSpring& s : mCustomSprings) s.stiffness = stiffness, s.damping = damping;
}

void WobboSpringBody::debugDrawMe() {
    WobboBody::debugDrawMe();
    const WobboWorld* world = WobboWorld::world.get();
    if (!world || !debug::enabled()) return;
    const auto at = [](Vec2 p) { return Vec3{p.x, p.y, 0}; };
    if (world->showSprings) {
        // The same unsigned test as in applySprings, so springs that exert no force for lack of a
        // valid end are not drawn either.
        const uint32_t count = uint32_t(PointMassCount());
        // Edge springs green, internal blue, custom magenta.
        const auto draw = [&](const std::vector<WobboSpring>& springs, Color color) {
            for (const WobboSpring& s : springs)
                if (uint32_t(s.pointMassA) < count && uint32_t(s.pointMassB) < count)
                    debug::drawLine(at(pointMassAt(s.pointMassA).mPosition), at(pointMassAt(s.pointMassB).mPosition),
                                    color);
        };
        draw(mEdgeSprings, Color(0.3f, 0.9f, 0.3f));
        draw(mInternalSprings, Color(0.3f, 0.6f, 1));
        draw(mCustomSprings, Color(1, 0.3f, 1));
    }
    if (world->showShapeMatching) {
        // From every point mass to the place shape matching pulls it to.
        const Affine2D toWorld = transform().localToWorld();
        // Limited to points that have a rest vertex, since the others have no target to draw a
        // line to.
        const int32_t count = std::min(PointMassCount(), mBaseShape.VertexCount());
        for (int32_t i = 0; i < count; ++i)
            debug::drawLine(at(pointMassAt(i).mPosition), toWorld.apply(mBaseShape.getVertex(i)), Color(1, 0.3f, 0.3f));
    }
}

void WobboSpringBody::describe(Describer& d) {
    WobboBody::describe(d);
    // The spring lists and the defaults are handed over as plain members, not through the setters,
    // so a default written by the describer does not retune the springs.
    describeSprings(d, "mEdgeSprings", mEdgeSprings);
    describeSprings(d, "mInternalSprings", mInternalSprings);
    describeSprings(d, "mCustomSprings", mCustomSprings);
    d.field("mShapeMatchingOn", mShapeMatchingOn);
    d.field("mDefaultEdgeSpringK", mDefaultEdgeSpringK);
    d.field("mDefaultEdgeSpringDamp", mDefaultEdgeSpringDamp);
    d.field("mShapeSpringK", mShapeSpringK);
    d.field("mShapeSpringDamp", mShapeSpringDamp);
    d.field("mDefaultCustomSpringK", mDefaultCustomSpringK);
    d.field("mDefaultCustomSpringDamp", mDefaultCustomSpringDamp);
    d.field("mDefaultInternalSpringK", mDefaultInternalSpringK);
    d.field("mDefaultInternalSpringDamp", mDefaultInternalSpringDamp);
    d.method("modifySolidityByPercent", &WobboSpringBody::modifySolidityByPercent);
}

}  // namespace slime
