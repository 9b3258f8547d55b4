#include "physics/wobbo_spring_body.h"

#include <algorithm>
#include <cmath>
#include <string>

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
    for (WobboSpring& s : springs)
        if (s.stiffness == stiffness && s.damping == damping) {
            s.stiffness = newStiffness;
            s.damping = newDamping;
        }
    stiffness = newStiffness;
    damping = newDamping;
}

// x (1 + factor), except that a non-positive value becomes 1 when the factor makes things stiffer.
float scaledBy(float value, float factor) { return value <= 0 && factor > 0 ? 1.f : value * (1 + factor); }

bool isOutlineNeighbour(int32_t p, int32_t q, int32_t edgeCount) {
    if (p >= edgeCount || q >= edgeCount) return false;
    return std::abs(p - q) == 1 || (p == 0 && q == edgeCount - 1) || (q == 0 && p == edgeCount - 1);
}

void describeSprings(Describer& d, const char* name, std::vector<WobboSpring>& springs) {
    const size_t count = d.beginList(name, springs.size());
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
    updateSpringDistances();
}

void WobboSpringBody::buildEdgeSprings() {
    const int32_t edgeCount = EdgePointMassCount();
    mEdgeSprings.reserve(mEdgeSprings.size() + size_t(edgeCount));
    for (int32_t i = 0; i < edgeCount; ++i)
        mEdgeSprings.emplace_back(i, i + 1 < edgeCount ? i + 1 : 0, 0.f, mDefaultEdgeSpringK, mDefaultEdgeSpringDamp);
}

void WobboSpringBody::BuildInternalSprings() {
    const int32_t edgeCount = mBaseShape.EdgeVertexCount();
    const std::vector<int32_t>& triangles = mBaseShape.mTriangles;
    std::vector<WobboSpring> built;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int32_t corners[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        for (int side = 0; side < 3; ++side) {
            const int32_t p = corners[side], q = corners[(side + 1) % 3];
            if (isOutlineNeighbour(p, q, edgeCount)) continue;  // the edge springs hold those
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
            s.length = Vec2::distance(mBaseShape.getVertex(s.pointMassA), mBaseShape.getVertex(s.pointMassB));
            s.scaledLength = scaledLengthOf(s);
        }
}

// The rest length stretched along its own direction by the local scale: length x |scale (.) u| with u
// the unit vector from A's rest vertex to B's.
float WobboSpringBody::scaledLengthOf(const WobboSpring& spring) const {
    const Vec2 d = mBaseShape.getVertex(spring.pointMassB) - mBaseShape.getVertex(spring.pointMassA);
    const float distance = d.magnitude();
    if (distance == 0) return 0;
    const Vec3 scale = Scale();
    const Vec2 u = d / distance;
    return spring.length * Vec2{u.x * scale.x, u.y * scale.y}.magnitude();
}

void WobboSpringBody::HandleScaleModification() {
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings})
        for (WobboSpring& s : *set) s.scaledLength = scaledLengthOf(s);
}

// ---- forces -------------------------------------------------------------------------------------

void WobboSpringBody::accumulateInternalForces(float deltaTime) {
    WobboBody::accumulateInternalForces(deltaTime);
    if (mIsStatic) return;
    applySprings(mEdgeSprings);
    applySprings(mInternalSprings);
    applySprings(mCustomSprings);
    applyShapeMatching(deltaTime);
}

void WobboSpringBody::applySprings(const std::vector<WobboSpring>& springs) {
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
        a.force += f;
        b.force -= f;
    }
}

// A zero-length damped spring from every point mass to its rest vertex placed by the current
// transform. The damping acts on the velocity relative to the moving target, whose velocity is
// its travel since the previous integration: (target - previous) / h.
void WobboSpringBody::applyShapeMatching(float deltaTime) {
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
        const Vec2 targetVelocity = (target - previous) * inverseStep;
        const Vec2 f = WobboVectorTools::calculateSpringForce(pm.mPosition, pm.velocity, target, targetVelocity, 0,
                                                              mShapeSpringK, mShapeSpringDamp);
        pm.force += f * pm.shapeMatchingMultiplier;
    };
    const size_t edges = std::min(mEdgePointMasses.size(), mBaseShape.mEdgeVertices.size());
    for (size_t i = 0; i < edges; ++i) pull(mEdgePointMasses[i], mBaseShape.mEdgeVertices[i]);
    const size_t internals = std::min(mInternalPointMasses.size(), mBaseShape.mInternalVertices.size());
    for (size_t j = 0; j < internals; ++j) pull(mInternalPointMasses[j], mBaseShape.mInternalVertices[j]);
}

void WobboSpringBody::modifySolidityByPercent(float percent) {
    const float p = std::clamp(percent, -100.f, 100.f) / 100.f;
    const float dampingFactor = 0.1f * p;
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings})
        for (WobboSpring& s : *set) {
            s.stiffness = scaledBy(s.stiffness, p);
            s.damping = scaledBy(s.damping, dampingFactor);
        }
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
        if (index >= 0 && index < edgeCount) return edgeCount - 1 - index;
        if (index >= edgeCount && index < edgeCount + internalCount)
            return edgeCount + (internalCount - 1 - (index - edgeCount));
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
    if (index < 0) return nullptr;
    if (index < EdgeSpringCount()) return &mEdgeSprings[size_t(index)];
    index -= EdgeSpringCount();
    if (index < InternalSpringCount()) return &mInternalSprings[size_t(index)];
    index -= InternalSpringCount();
    return index < CustomSpringCount() ? &mCustomSprings[size_t(index)] : nullptr;
}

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
    if (spring.pointMassA < 0 || spring.pointMassA >= vertices || spring.pointMassB < 0 ||
        spring.pointMassB >= vertices)
        return;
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

void WobboSpringBody::RemoveSpring(const WobboSpring* spring) {
    for (std::vector<WobboSpring>* set : {&mEdgeSprings, &mInternalSprings, &mCustomSprings}) {
        if (set->empty() || spring < set->data() || spring >= set->data() + set->size()) continue;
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
    WobboBody::ClearInvalidSubComponents();
    ClearInvalidSprings();
}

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
        const int32_t count = std::min(PointMassCount(), mBaseShape.VertexCount());
        for (int32_t i = 0; i < count; ++i)
            debug::drawLine(at(pointMassAt(i).mPosition), toWorld.apply(mBaseShape.getVertex(i)), Color(1, 0.3f, 0.3f));
    }
}

void WobboSpringBody::describe(Describer& d) {
    WobboBody::describe(d);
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
