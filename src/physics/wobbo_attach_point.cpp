/*
 * Ties a point to one to three point masses of a soft body by index and weight, then recomputes it
 * as they move and carries an attached transform along. The Rebuild forms choose the indices and
 * weights, from the rest shape in local space or from the current point masses in world space.
 * Update and UpdateEditorMode reuse that choice: they only evaluate the weighted sum again and
 * place, and optionally turn, the transform. The body keeps a plain pointer to the point, so the
 * destructor and a change of body take it off that list.
 */
#include "physics/wobbo_attach_point.h"

#include <algorithm>
#include <cmath>

#include "physics/wobbo_body.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_vector_tools.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace slime {

// An empty index list counts as valid, so a point without point masses is not dropped by the
// body's cleanup.
bool WobboAttachPoint::indicesValid(int32_t pointMassCount) const {
    return std::all_of(affectedIndices.begin(), affectedIndices.end(),
                       [pointMassCount](int32_t i) { return i >= 0 && i < pointMassCount; });
}

namespace {

constexpr float kRadToDeg = 57.29578f;

Vec2 worldOf(const Transform& t, Vec2 local) { return t.transformPoint(Vec3(local)).xy(); }
Vec2 localOf(const Transform& t, Vec2 world) { return t.inverseTransformPoint(Vec3(world)).xy(); }

// An index the body does not have reads as the world origin instead of failing.
Vec2 worldPosition(const WobboBody& body, int32_t index) {
    const WobboPointMass* pm = body.getPointMass(index);
    return pm ? pm->mPosition : Vec2{};
}

}  // namespace

// A new point has no stored indices, so 0 legs resolves to 2 here: the closest edge.
WobboAttachPoint::WobboAttachPoint(Vec2 localPoint, WobboBody* owner, bool useBaseShape) {
    Rebuild(localPoint, owner, useBaseShape, 0);
}

WobboAttachPoint::WobboAttachPoint(Vec2 localPoint, WobboBody* owner, const std::vector<int32_t>& indices,
                                   bool useBaseShape) {
    Rebuild(localPoint, owner, indices, useBaseShape);
}

// Without this the body would go on calling Update through a dangling pointer at its next
// UpdateAttachPoints.
WobboAttachPoint::~WobboAttachPoint() {
    if (WobboBody* owner = body.get()) owner->RemoveAttachPoint(this);
}

Transform* WobboAttachPoint::transform() const { return body ? &body->transform() : nullptr; }

Transform* WobboAttachPoint::AttachedTransform() const {
    return mAttachedTransform ? &mAttachedTransform->transform() : nullptr;
}

// Set the body first: without one its angle counts as 0. A local rotation of 30 on a body at 10
// stores 20. Passing nullptr detaches but keeps the stored angle.
void WobboAttachPoint::setAttachedTransform(Transform* attached) {
    mAttachedTransform = attached ? &attached->gameObject() : nullptr;
    if (attached) transformAngle = attached->localRotation() - (body ? body->Angle() : 0.f);
}

void WobboAttachPoint::setBody(WobboBody* newBody) {
    // Indices of one body mean nothing on another: the old body stops updating this point.
    if (WobboBody* old = body.get(); old && old != newBody) old->RemoveAttachPoint(this);
    // This does not list the point with the new body; its UpdateAttachPoints reaches the point
    // only after AddAttachPoint.
    body = newBody;
}

// The indices and weights are public and can differ in length, so the sum stops at the shorter
// list.
Vec2 WobboAttachPoint::weightedVertices(const std::vector<Vec2>& vertices) const {
    Vec2 sum;
    for (size_t k = 0; k < vertices.size() && k < scalars.size(); ++k) sum += vertices[k] * scalars[k];
    return sum;
}

// Only x and y follow the body; the attached transform keeps its own world z.
void WobboAttachPoint::moveAttached(Vec2 localPoint) const {
    Transform* attached = AttachedTransform();
    const Transform* own = transform();
    if (!attached || !own) return;
    const Vec2 world = worldOf(*own, localPoint);
    attached->setPosition({world.x, world.y, attached->position().z});
}

void WobboAttachPoint::Rebuild(Vec2 localPoint, WobboBody* owner, bool useBaseShape, int32_t numLegs) {
    setBody(owner);
    if (!owner) return;
    int32_t legs;
    if (numLegs != 0)
        legs = numLegs < 0 ? 1 : std::min(numLegs, 3);
    else
        legs = affectedIndices.size() >= 1 && affectedIndices.size() <= 3 ? int32_t(affectedIndices.size()) : 2;

    const WobboClosedShape& rest = owner->mBaseShape;
    std::vector<Vec2> shape, perimeter;
    Vec2 p = localPoint;
    // Edge vertices come first, then internal ones, so a position in shape is also the combined
    // point-mass index. The rest shape is local, the point masses are world space, and p has to be
    // in the same space as shape.
    if (useBaseShape) {
        shape = rest.mEdgeVertices;
        shape.insert(shape.end(), rest.mInternalVertices.begin(), rest.mInternalVertices.end());
        perimeter = rest.mEdgeVertices;
    } else {
        for (int32_t i = 0; i < owner->PointMassCount(); ++i) shape.push_back(worldPosition(*owner, i));
        perimeter.assign(shape.begin(), shape.begin() + owner->EdgePointMassCount());
        p = worldOf(owner->transform(), localPoint);
    }
    // With nothing to hold on to, the point keeps its last value and the attached transform stays
    // where it is.
    if (shape.empty()) {
        affectedIndices.clear();
        scalars.clear();
        return;
    }

    bool chosen = false;
    if (legs == 3) {
        Vec3 w;
        const std::array<int32_t, 3> tri =
            WobboShapeTools::FindContainingTriangle(p, shape, perimeter, rest.mTriangles, w);
        // No triangle holds the point (an untriangulated shape): the closest edge instead.
        if (w.x != 0 || w.y != 0 || w.z != 0) {
            affectedIndices = {tri[0], tri[1], tri[2]};
            scalars = {w.x, w.y, w.z};
            chosen = true;
        }
    } else if (legs == 1) {
        affectedIndices = WobboShapeTools::GetClosestIndices(p, shape, 1);
        scalars = {1.f};
        chosen = true;
    }
    if (!chosen) {
        const std::array<int32_t, 2> edge = WobboShapeTools::FindClosestEdgeOnShape(p, shape);
        float t = 0;
        WobboVectorTools::getClosestPointOnSegment(p, shape[size_t(edge[0])], shape[size_t(edge[1])], t);
        affectedIndices = {edge[0], edge[1]};
        // t runs from the first end to the second: t = 0.25 gives weights 0.75 and 0.25.
        scalars = {1 - t, t};
    }

    std::vector<Vec2> vertices;
    for (int32_t index : affectedIndices) vertices.push_back(shape[size_t(index)]);
    const Vec2 sum = weightedVertices(vertices);
    // The point is taken from the weights, not from localPoint, so that Update on an unchanged
    // shape gives the same place. With one or two legs it therefore snaps to the vertex or edge.
    point = useBaseShape ? sum : localOf(owner->transform(), sum);
    moveAttached(point);
}

void WobboAttachPoint::Rebuild(Vec2 localPoint, WobboBody* owner, const std::optional<std::vector<int32_t>>& indices,
                               bool useBaseShape) {
    setBody(owner);
    if (!owner) return;
    if (indices) {
        // The indices are not checked against the body here; indicesValid does that.
        affectedIndices.assign(indices->begin(), indices->begin() + std::ptrdiff_t(std::min<size_t>(indices->size(), 3)));
    } else if (affectedIndices.empty()) {
        Rebuild(localPoint, owner, useBaseShape, 0);
        return;
    }

    std::vector<Vec2> vertices;
    for (int32_t index : affectedIndices)
        vertices.push_back(useBaseShape ? owner->mBaseShape.getVertex(index) : worldPosition(*owner, index));
    const Vec2 p = useBaseShape ? localPoint : worldOf(owner->transform(), localPoint);
    switch (vertices.size()) {
        case 3: {
            const Vec3 w = WobboShapeTools::GetBarycentricCoords(p, {vertices[0], vertices[1], vertices[2]});
            scalars = {w.x, w.y, w.z};
            break;
        }
        case 2: {
            float t = 0;
            WobboVectorTools::getClosestPointOnSegment(p, vertices[0], vertices[1], t);
            scalars = {1 - t, t};
            break;
        }
        case 1: scalars = {1.f}; break;
        default: break;  // no indices: the weights stay as they are
    }
    const Vec2 sum = weightedVertices(vertices);
    point = useBaseShape ? sum : localOf(owner->transform(), sum);
    moveAttached(point);
}

Vec2 WobboAttachPoint::Update(bool useBaseShape) {
    WobboBody* owner = body.get();
    if (!owner) return point;
    std::vector<Vec2> rest, now;
    for (int32_t index : affectedIndices) {
        rest.push_back(owner->mBaseShape.getVertex(index));
        now.push_back(worldPosition(*owner, index));
    }
    // Rest vertices are already local, while the point masses are in world space and need
    // converting back.
    point = useBaseShape ? weightedVertices(rest) : localOf(owner->transform(), weightedVertices(now));

    Transform* attached = AttachedTransform();
    if (!attached) return point;
    moveAttached(point);
    if (!rotate || affectedIndices.empty()) return point;

    // How far the indexed points have turned around their centre since the rest shape: the mean of
    // their signed angles (degrees), each from rest (about c0) to now (about c1).
    Vec2 c0, c1;
    // A single point is its own centre and would have no direction, so its turn is measured about
    // the body's origin instead: c0 stays zero in the rest shape, and c1 is the body's position.
    if (affectedIndices.size() == 1) {
        c1 = owner->Position();
    } else {
        for (size_t k = 0; k < rest.size(); ++k) {
            c0 += rest[k];
            c1 += now[k];
        }
        c0 /= float(rest.size());
        c1 /= float(now.size());
    }
    std::vector<float> angles;
    angles.reserve(rest.size());
    for (size_t k = 0; k < rest.size(); ++k) {
        const Vec2 a = rest[k] - c0, b = now[k] - c1;
        const float lengths = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        float theta = 0;
        // acos gives only 0 to 180 degrees, so the cross product supplies the sign: from (1, 0) to
        // (0, -1) is 90, then -90. The clamp keeps rounding from pushing the cosine past 1, which
        // would give NaN. A point on its centre counts as not turned.
        if (lengths >= 1e-15f) theta = std::acos(std::clamp(Vec2::dot(a, b) / lengths, -1.f, 1.f)) * kRadToDeg;
        if (Vec2::cross(a, b) < 0) theta = -theta;
        angles.push_back(theta);
    }
    // Must come before the mean: 170 and -170 average to 0 as they stand, but as 170 and 190 they
    // give 180.
    unwrapAngles(angles);
    float mean = 0;
    for (float angle : angles) mean += angle;
    mean /= float(angles.size());
    // The mean compares local rest directions with world ones, so it already contains the body's
    // own rotation and Angle is not added.
    attached->setRotation(mean + transformAngle);
    return point;
}

// The point masses are never read, so they need not be in place; the turn comes from the body's
// Angle instead of a measured mean.
Vec2 WobboAttachPoint::UpdateEditorMode() {
    WobboBody* owner = body.get();
    if (!owner) return point;
    std::vector<Vec2> rest;
    for (int32_t index : affectedIndices) rest.push_back(owner->mBaseShape.getVertex(index));
    point = weightedVertices(rest);
    if (Transform* attached = AttachedTransform()) {
        moveAttached(point);
        if (rotate) attached->setRotation(transformAngle + owner->Angle());
    }
    return point;
}

// Each angle is compared with the first, not with its neighbour, and moves by at most one full
// turn. That is enough for the -180 to 180 range that Update passes in.
void WobboAttachPoint::unwrapAngles(std::vector<float>& angles) {
    if (angles.empty()) return;
    const float reference = angles[0];
    const bool referencePositive = reference >= 0;
    for (size_t k = 1; k < angles.size(); ++k) {
        float& angle = angles[k];
        if (std::fabs(angle - reference) > 180.f && (angle >= 0) != referencePositive) angle += angle < 0 ? 360.f : -360.f;
    }
}

}  // namespace slime
