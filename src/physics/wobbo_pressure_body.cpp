/*
 * Adds gas pressure on top of the spring forces. In each force pass one loop over the outline
 * measures normals, lengths and the enclosed area, and a second turns them into pushes on the edge
 * point masses; the second needs the finished area, so the two cannot be merged. The normals stay
 * stored for later queries and debug drawing.
 */
#include "physics/wobbo_pressure_body.h"

#include <algorithm>
#include <cmath>

#include "physics/wobbo_world.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/transform.h"
#include "platform/debug/debug_draw.h"

namespace slime {

SLIME_REGISTER_COMPONENT(WobboPressureBody);

namespace {
// Pressure factor per unit of |(scale.x, scale.y)|: a body of scale (1, 1) gets about 1.239.
constexpr float kScaleRatioFactor = 0.8761f;
}  // namespace

Vec2 WobboPressureBody::getNormal(int32_t index) const {
    return index >= 0 && size_t(index) < mNormalList.size() ? mNormalList[size_t(index)] : Vec2{};
}

// Refills both lists instead of just resizing them, so no normal of an earlier outline survives;
// they read zero until the next force pass.
void WobboPressureBody::resizeEdgeLists() {
    mNormalList.assign(mEdgePointMasses.size(), Vec2{});
    mEdgeLengthList.assign(mEdgePointMasses.size(), 0.f);
}

void WobboPressureBody::setShape(const WobboClosedShape& shape, ShapeSettingOptions options) {
    WobboSpringBody::setShape(shape, options);
    resizeEdgeLists();
}

void WobboPressureBody::smartSetShape(const WobboClosedShape& shape, ShapeSettingOptions options,
                                      SmartShapeSettingOptions smartOptions) {
    WobboSpringBody::smartSetShape(shape, options, smartOptions);
    resizeEdgeLists();
}

void WobboPressureBody::accumulateInternalForces(float deltaTime) {
    WobboSpringBody::accumulateInternalForces(deltaTime);
    // A static body keeps its last measured volume, normals and lengths.
    if (mIsStatic) return;
    mVolume = 0;

    const Vec3 scale = Scale();
    // The stored scale starts at zero, so the first pass with a non-zero scale computes the ratio.
    if (scale.x != prevScale.x || scale.y != prevScale.y || scale.z != prevScale.z) {
        scaleRatio = std::sqrt(scale.x * scale.x + scale.y * scale.y) * kScaleRatioFactor;
        prevScale = scale;
    }

    const size_t count = mEdgePointMasses.size();
    // The loops below index both lists by edge, so their size must match the current outline
    // before anything is written.
    if (mNormalList.size() != count) resizeEdgeLists();
    // (-e.y, e.x) points out of a clockwise outline; a counter-clockwise one needs it turned round.
    const bool counterClockwise = mBaseShape.winding == Winding::CounterClockwise;
    for (size_t i = 0; i < count; ++i) {
        const Vec2 a = mEdgePointMasses[i].mPosition;
        const Vec2 b = mEdgePointMasses[i + 1 < count ? i + 1 : 0].mPosition;
        const Vec2 e = b - a;
        Vec2 n{-e.y, e.x};
        const float length = n.magnitude();
        mEdgeLengthList[i] = length;
        // Coinciding neighbours leave a (0, 0) normal; dividing by their zero length would put NaN
        // into the forces.
        if (length != 0) n /= length;
        mNormalList[i] = counterClockwise ? -n : n;
        mVolume += (b.x - a.x) * 0.5f * (b.y + a.y);  // shoelace, signed by the winding
    }
    // A counter-clockwise unit square sums to -1, a clockwise one to +1; both enclose 1.
    mVolume = std::fabs(mVolume);
    // A flattened body (no area) gets no pressure this sub-step rather than an infinite push.
    if (mVolume == 0) {
        mInverseVolume = 0;
        return;
    }
    mInverseVolume = 1.f / mVolume;

    const float perLength = mInverseVolume * mGasAmount * scaleRatio;
    for (size_t i = 0; i < count; ++i) {
        // With gas 40, area 4 and ratio 1.239, an edge of length 2 pushes each of its ends with
        // 24.78.
        const Vec2 f = mNormalList[i] * (mEdgeLengthList[i] * perLength);
        mEdgePointMasses[i].force += f;
        mEdgePointMasses[i + 1 < count ? i + 1 : 0].force += f;
    }
}

void WobboPressureBody::modifySolidityByPercent(float percent) {
    WobboSpringBody::modifySolidityByPercent(percent);
    const float p = std::clamp(percent, -100.f, 100.f) / 100.f;
    // Gas 40 at -50 percent becomes 20 and at -100 becomes 0; a later +50 then restarts it at 1,
    // since scaling zero would leave it empty.
    mGasAmount = mGasAmount <= 0 && p > 0 ? 1.f : mGasAmount * (1 + p);
}

void WobboPressureBody::debugDrawMe() {
    WobboSpringBody::debugDrawMe();
    const WobboWorld* world = WobboWorld::world.get();
    if (!world || !world->showPressureNormals) return;
    // Drawing may run before a force pass has matched the normals to the outline, so the shorter
    // list sets the limit.
    const size_t count = std::min(mEdgePointMasses.size(), mNormalList.size());
    for (size_t i = 0; i < count; ++i) {
        // From the middle of each edge, a quarter unit along its normal.
        const Vec2 middle = (mEdgePointMasses[i].mPosition + mEdgePointMasses[i + 1 < count ? i + 1 : 0].mPosition) * 0.5f;
        debug::drawRay(Vec3(middle), Vec3(mNormalList[i] * 0.25f), Color{1, 0.5f, 0, 1});
    }
}

void WobboPressureBody::describe(Describer& d) {
    WobboSpringBody::describe(d);
    d.field("mGasAmount", mGasAmount);
}

}  // namespace slime
