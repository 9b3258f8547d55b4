// Replacing a body's rest shape while keeping what still fits, and adding and removing internal
// point masses. Defined here rather than with the body: these operations touch the body, its joints,
// attach points and springs at once.
//
// Vertices are matched by position: a new vertex within 1e-5 of an old one (1e-10 squared) is the
// same vertex, keeps its point mass with its motion, and everything that referred to the old index
// is renumbered to the new one. An index pair is [new combined index, old combined index], old -1
// for a vertex without counterpart; the pair list is indexed by new combined index.
#include <algorithm>
#include <string>

#include "physics/wobbo_attach_point.h"
#include "physics/wobbo_joint.h"
#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace slime {

namespace {

constexpr float kSameVertexSquared = 1e-10f;

// [i, j] for every vertex i of `now`: j the first vertex of `before` within reach, else -1.
void matchVertices(const std::vector<Vec2>& now, const std::vector<Vec2>& before,
                   std::vector<std::array<int32_t, 2>>& pairs) {
    for (size_t i = 0; i < now.size(); ++i) {
        int32_t match = -1;
        for (size_t j = 0; j < before.size() && match < 0; ++j)
            if ((now[i] - before[j]).sqrMagnitude() < kSameVertexSquared) match = int32_t(j);
        pairs.push_back({int32_t(i), match});
    }
}

std::vector<Vec2> allVertices(const WobboClosedShape& shape) {
    std::vector<Vec2> vertices = shape.mEdgeVertices;
    vertices.insert(vertices.end(), shape.mInternalVertices.begin(), shape.mInternalVertices.end());
    return vertices;
}

// Renumbering of old combined indices through the pair list.
class Renumbering {
public:
    Renumbering(const std::vector<std::array<int32_t, 2>>& pairs, const WobboClosedShape& oldShape,
                const WobboClosedShape& newShape)
        : pairs_(pairs), oldShape_(oldShape), newVertices_(allVertices(newShape)) {}

    // The new index of an old one; -1 when it has no counterpart (or was not a vertex at all).
    int32_t remap(int32_t oldIndex) const {
        if (oldIndex < 0 || oldIndex >= oldShape_.VertexCount()) return -1;
        for (const auto& pair : pairs_)
            if (pair[1] == oldIndex) return pair[0];
        return -1;
    }

    // New vertices nearest to where old vertex `oldIndex` was, nearest first.
    std::vector<int32_t> nearest(int32_t oldIndex, int32_t count) const {
        return WobboShapeTools::GetClosestIndices(oldShape_.getVertex(oldIndex), newVertices_, count);
    }

    Vec2 newVertex(int32_t index) const {
        return index >= 0 && size_t(index) < newVertices_.size() ? newVertices_[size_t(index)] : Vec2{};
    }

    // Renumbers an entry of a joint or attach point in place. A lost index is replaced (when
    // `rebuild`) by the first of the new vertices nearest to its old place that is none of the
    // entry's other indices, all compared in the new numbering: an old index compared with a new
    // one could pick the very vertex another leg moves to, and fold an edge onto one point.
    // False when an index stays lost.
    bool renumberEntry(std::vector<int32_t>& entry, bool rebuild, bool& replaced) const {
        const std::vector<int32_t> before = entry;
        for (size_t k = 0; k < entry.size(); ++k) {
            const int32_t oldIndex = before[k];
            const int32_t newIndex = remap(oldIndex);
            if (newIndex >= 0) {
                entry[k] = newIndex;
                continue;
            }
            if (!rebuild) return false;
            // Legs before k are renumbered already; later ones are looked up (-1 when lost too).
            const auto taken = [&](int32_t candidate) {
                for (size_t m = 0; m < entry.size(); ++m)
                    if (m != k && (m < k ? entry[m] : remap(before[m])) == candidate) return true;
                return false;
            };
            bool found = false;
            for (int32_t candidate : nearest(oldIndex, int32_t(entry.size())))
                if (!taken(candidate)) {
                    entry[k] = candidate;
                    found = true;
                    break;
                }
            if (!found) return false;
            replaced = true;
        }
        return true;
    }

private:
    const std::vector<std::array<int32_t, 2>>& pairs_;
    const WobboClosedShape& oldShape_;
    std::vector<Vec2> newVertices_;
};

// Internal springs over the interior sides of a shape's triangulation (outline edges and repeats
// skipped), rest length 0 until the distances are updated.
std::vector<WobboSpring> internalSpringsOf(const WobboClosedShape& shape, float stiffness, float damping) {
    const int32_t edgeCount = shape.EdgeVertexCount();
    const auto outlineNeighbours = [edgeCount](int32_t p, int32_t q) {
        if (p >= edgeCount || q >= edgeCount) return false;
        return std::abs(p - q) == 1 || (p == 0 && q == edgeCount - 1) || (q == 0 && p == edgeCount - 1);
    };
    std::vector<WobboSpring> built;
    const std::vector<int32_t>& triangles = shape.mTriangles;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int32_t corners[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        for (int side = 0; side < 3; ++side) {
            const int32_t p = corners[side], q = corners[(side + 1) % 3];
            if (outlineNeighbours(p, q)) continue;
            const bool known = std::any_of(built.begin(), built.end(), [&](const WobboSpring& s) {
                return (s.pointMassA == p && s.pointMassB == q) || (s.pointMassA == q && s.pointMassB == p);
            });
            if (!known) built.emplace_back(p, q, 0.f, stiffness, damping);
        }
    }
    return built;
}

const WobboSpring* springBetween(const std::vector<WobboSpring>& springs, int32_t a, int32_t b) {
    for (const WobboSpring& s : springs)
        if ((s.pointMassA == a && s.pointMassB == b) || (s.pointMassA == b && s.pointMassB == a)) return &s;
    return nullptr;
}

void copyConstants(WobboSpring& to, const WobboSpring& from) {
    to.stiffness = from.stiffness;
    to.damping = from.damping;
    to.lengthMultiplier = from.lengthMultiplier;
}

}  // namespace

// ---- smart replacement --------------------------------------------------------------------------

void WobboBody::smartSetShape(const WobboClosedShape& shape, ShapeSettingOptions options,
                              SmartShapeSettingOptions smartOptions) {
    if (mBaseShape.EdgeVertexCount() == 0) {
        setShape(shape, options);
        return;
    }
    setComponentReferences();
    const WobboClosedShape next = shape;  // `shape` may be the rest shape itself

    std::vector<IndexPair> pairs;
    pairs.reserve(size_t(next.VertexCount()));
    matchVertices(next.mEdgeVertices, mBaseShape.mEdgeVertices, pairs);
    std::vector<IndexPair> internalPairs;
    matchVertices(next.mInternalVertices, mBaseShape.mInternalVertices, internalPairs);

    // Matched vertices keep their point masses exactly as they are (not moved to the new vertex).
    const bool move = hasFlag(options, ShapeSettingOptions::MovePointMasses);
    const Affine2D toWorld = transform().localToWorld();
    const Vec2 position = Position();
    const auto carry = [&](const std::vector<IndexPair>& matched, const std::vector<Vec2>& vertices,
                           const std::vector<WobboPointMass>& old) {
        std::vector<WobboPointMass> result;
        result.reserve(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            const int32_t j = matched[i][1];
            if (j >= 0 && size_t(j) < old.size())
                result.push_back(old[size_t(j)]);
            else
                result.emplace_back(mMass, move ? toWorld.apply(vertices[i]).xy() : position, this, false);
        }
        return result;
    };
    std::vector<WobboPointMass> edge = carry(pairs, next.mEdgeVertices, mEdgePointMasses);
    std::vector<WobboPointMass> internal = carry(internalPairs, next.mInternalVertices, mInternalPointMasses);
    mEdgePointMasses = std::move(edge);
    mInternalPointMasses = std::move(internal);

    pivotOffset = WobboShapeTools::FindCenter(next.mEdgeVertices);
    const int32_t newEdges = next.EdgeVertexCount(), oldEdges = mBaseShape.EdgeVertexCount();
    for (IndexPair pair : internalPairs)
        pairs.push_back({pair[0] + newEdges, pair[1] >= 0 ? pair[1] + oldEdges : -1});

    processSmartSetShape(pairs, next, options, smartOptions);  // the old rest shape is still ours here
    ClearInvalidSubComponents();
    mBaseShape = next;
}

void WobboBody::processSmartSetShape(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                                     ShapeSettingOptions, SmartShapeSettingOptions smartOptions) {
    const Renumbering renumbering(indexPairs, mBaseShape, shape);

    const bool rebuildJoints = hasFlag(smartOptions, SmartShapeSettingOptions::RebuildInvalidatedJoints);
    std::vector<WobboJoint*> dropped;
    for (WobboJoint*& joint : mJoints) {
        if (!joint) continue;
        const bool onA = joint->bodyA.get() == this;
        if (!onA && joint->bodyB.get() != this) continue;
        std::vector<int32_t>& indices = onA ? joint->affectedIndicesA : joint->affectedIndicesB;
        bool replaced = false;
        if (!renumbering.renumberEntry(indices, rebuildJoints, replaced)) {
            dropped.push_back(joint);
            joint = nullptr;  // the entry goes with ClearInvalidSubComponents
            continue;
        }
        if (replaced) {
            std::vector<Vec2> vertices;
            for (int32_t index : indices) vertices.push_back(renumbering.newVertex(index));
            joint->RebuildAnchor(onA ? joint->localAnchorA : joint->localAnchorB, onA, true, indices, vertices);
        }
    }
    // A joint that lost its hold on this body must not keep pulling on whatever its old indices
    // now name, here or in the world's list.
    for (WobboJoint* joint : dropped) joint->Destroy();

    const bool rebuildPoints = hasFlag(smartOptions, SmartShapeSettingOptions::RebuildInvalidatedAttachPoints);
    for (WobboAttachPoint*& attachPoint : mAttachPoints) {
        if (!attachPoint) continue;
        bool replaced = false;
        if (!renumbering.renumberEntry(attachPoint->affectedIndices, rebuildPoints, replaced)) attachPoint = nullptr;
    }
}

void WobboSpringBody::smartSetShape(const WobboClosedShape& shape, ShapeSettingOptions options,
                                    SmartShapeSettingOptions smartOptions) {
    WobboBody::smartSetShape(shape, options, smartOptions);
    updateSpringDistances();
}

void WobboSpringBody::processSmartSetShape(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                                           ShapeSettingOptions options, SmartShapeSettingOptions smartOptions) {
    WobboBody::processSmartSetShape(indexPairs, shape, options, smartOptions);
    carryEdgeSprings(indexPairs, shape.EdgeVertexCount(), options);
    carryInternalSprings(indexPairs, shape, options);
    carryCustomSprings(indexPairs, shape, options, smartOptions);
}

namespace {

// The old combined index of new vertex `newIndex`, -1 for a new vertex.
int32_t counterpartOf(const std::vector<std::array<int32_t, 2>>& indexPairs, int32_t newIndex) {
    return newIndex >= 0 && size_t(newIndex) < indexPairs.size() ? indexPairs[size_t(newIndex)][1] : -1;
}

}  // namespace

// Edge springs: kept on the edges that survive, new ones on new edges.
void WobboSpringBody::carryEdgeSprings(const std::vector<IndexPair>& indexPairs, int32_t newEdges,
                                       ShapeSettingOptions options) {
    const int32_t oldEdges = mBaseShape.EdgeVertexCount();
    const auto counterpart = [&](int32_t newIndex) { return counterpartOf(indexPairs, newIndex); };
    if (hasFlag(options, ShapeSettingOptions::RebuildEdgeSprings)) {
        clearEdgeSprings();
        buildEdgeSprings();
        return;
    }
    if (hasFlag(options, ShapeSettingOptions::ClearEdgeSprings)) {
        clearEdgeSprings();
        return;
    }
    int32_t start = -1;
    for (int32_t m = 0; m < newEdges && start < 0; ++m)
        if (counterpart(m) >= 0) start = m;
    if (start < 0) {
        clearEdgeSprings();
        buildEdgeSprings();
        return;
    }
    std::vector<WobboSpring> walked;
    walked.reserve(size_t(newEdges));
    const auto next = [newEdges](int32_t m) { return m + 1 < newEdges ? m + 1 : 0; };
    const auto fresh = [&](int32_t m) { walked.emplace_back(m, next(m), 0.f, mDefaultEdgeSpringK, mDefaultEdgeSpringDamp); };
    for (int32_t step = 0; step < newEdges; ++step) {
        const int32_t m = (start + step) % newEdges;
        const int32_t old = counterpart(m);
        const WobboSpring* kept =
            old >= 0 && oldEdges > 0 ? springBetween(mEdgeSprings, old, old + 1 < oldEdges ? old + 1 : 0) : nullptr;
        if (!kept) {
            fresh(m);
            continue;
        }
        WobboSpring reused = *kept;
        reused.pointMassA = m;
        reused.pointMassB = next(m);
        walked.push_back(reused);
        // New vertices after it, up to the next surviving one, take its constants.
        while (step + 1 < newEdges && counterpart(next((start + step) % newEdges)) < 0) {
            ++step;
            const int32_t inserted = (start + step) % newEdges;
            WobboSpring copy(inserted, next(inserted), 0.f, reused.stiffness, reused.damping);
            copy.lengthMultiplier = reused.lengthMultiplier;
            walked.push_back(copy);
        }
    }
    const auto first = std::find_if(walked.begin(), walked.end(), [](const WobboSpring& s) { return s.pointMassA == 0; });
    std::rotate(walked.begin(), first, walked.end());
    mEdgeSprings = std::move(walked);
}

// Internal springs: always the new triangulation's, with the constants of the old spring between
// the same two surviving point masses.
void WobboSpringBody::carryInternalSprings(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                                           ShapeSettingOptions options) {
    if (hasFlag(options, ShapeSettingOptions::RebuildInternalSprings)) {
        mInternalSprings = internalSpringsOf(shape, mDefaultInternalSpringK, mDefaultInternalSpringDamp);
    } else if (hasFlag(options, ShapeSettingOptions::ClearInternalSprings)) {
        clearInternalSprings();
    } else if (!mInternalSprings.empty()) {
        std::vector<WobboSpring> built = internalSpringsOf(shape, mDefaultInternalSpringK, mDefaultInternalSpringDamp);
        for (WobboSpring& s : built) {
            const int32_t a = counterpartOf(indexPairs, s.pointMassA), b = counterpartOf(indexPairs, s.pointMassB);
            if (a < 0 || b < 0) continue;
            if (const WobboSpring* old = springBetween(mInternalSprings, a, b)) copyConstants(s, *old);
        }
        mInternalSprings = std::move(built);
    }
}

// Custom springs: renumbered; a lost end moves to a nearby new vertex or the spring goes.
void WobboSpringBody::carryCustomSprings(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                                         ShapeSettingOptions options, SmartShapeSettingOptions smartOptions) {
    if (hasFlag(options, ShapeSettingOptions::ClearCustomSprings)) {
        clearCustomSprings();
        return;
    }
    const Renumbering renumbering(indexPairs, mBaseShape, shape);
    const bool rebuild = hasFlag(smartOptions, SmartShapeSettingOptions::RebuildInvalidatedCustomSprings);
    std::vector<WobboSpring> kept;
    kept.reserve(mCustomSprings.size());
    for (const WobboSpring& spring : mCustomSprings) {
        WobboSpring s = spring;
        s.pointMassA = renumbering.remap(spring.pointMassA);
        s.pointMassB = renumbering.remap(spring.pointMassB);
        if ((s.pointMassA < 0 || s.pointMassB < 0) && !rebuild) continue;
        const auto replace = [&](int32_t oldIndex, int32_t other) {
            for (int32_t candidate : renumbering.nearest(oldIndex, 2))
                if (candidate != other) return candidate;
            return -1;  // dropped as invalid, with its warning
        };
        if (s.pointMassA < 0) s.pointMassA = replace(spring.pointMassA, s.pointMassB);
        if (s.pointMassB < 0) s.pointMassB = replace(spring.pointMassB, s.pointMassA);
        kept.push_back(s);
    }
    mCustomSprings = std::move(kept);
}

// ---- internal point masses ----------------------------------------------------------------------

namespace {

// The rest shape with one more internal vertex, or nullopt (with a warning) when the shape would
// not take it: finish() drops vertices outside the outline, on it, or on another internal vertex,
// and a point mass without its vertex would have nothing to hold it.
std::optional<WobboClosedShape> withInternalVertex(const WobboClosedShape& rest, Vec2 local, bool recenter,
                                                   const std::string& bodyName) {
    WobboClosedShape grown = rest;
    grown.addInternalVertex(local);
    grown.finish(recenter);
    if (grown.InternalVertexCount() == rest.InternalVertexCount() + 1) return grown;
    log::warning(bodyName + ": internal point mass at (" + std::to_string(local.x) + ", " + std::to_string(local.y) +
                 ") not added: it must lie strictly inside the outline and away from the other internal points");
    return std::nullopt;
}

}  // namespace

void WobboBody::addInternalPointMass(const WobboPointMass& pointMass, bool recenterBaseShape) {
    if (mBaseShape.EdgeVertexCount() == 0) return;
    const Vec2 local = transform().inverseTransformPoint(Vec3(pointMass.mPosition)).xy();
    std::optional<WobboClosedShape> grown = withInternalVertex(mBaseShape, local, recenterBaseShape, gameObject().name());
    if (!grown) return;
    mBaseShape = std::move(*grown);
    mInternalPointMasses.push_back(pointMass);
    mInternalPointMasses.back().body = this;
}

void WobboBody::removeInternalPointMass(int32_t index, bool recenterBaseShape) {
    if (index < 0 || index >= InternalPointMassCount()) return;
    mInternalPointMasses.erase(mInternalPointMasses.begin() + index);
    mBaseShape.removeInternalVertex(index);
    mBaseShape.finish(recenterBaseShape);
    ClearInvalidSubComponents();
}

void WobboBody::clearInternalPointMasses(bool recenterBaseShape) {
    mInternalPointMasses.clear();
    mBaseShape.clearInternalVertices();
    mBaseShape.finish(recenterBaseShape);
    // Whatever held an internal point mass now refers to nothing.
    ClearInvalidSubComponents();
}

void WobboSpringBody::clearInternalPointMasses(bool recenterBaseShape) {
    clearInternalSprings();  // first, so they are not reported as invalid on the way
    WobboBody::clearInternalPointMasses(recenterBaseShape);
}

void WobboBody::smartRemoveInternalPointMass(int32_t index, bool recenterBaseShape, ShapeSettingOptions options,
                                             SmartShapeSettingOptions smartOptions) {
    if (index < 0 || index >= InternalPointMassCount()) return;
    std::vector<Vec2> internal = mBaseShape.mInternalVertices;
    if (size_t(index) < internal.size()) internal.erase(internal.begin() + index);
    const WobboClosedShape reduced(mBaseShape.mEdgeVertices, internal, recenterBaseShape);
    smartSetShape(reduced, options, smartOptions);
}

void WobboBody::smartAddInternalPointMass(const WobboPointMass& pointMass, bool recenterBaseShape,
                                          ShapeSettingOptions options, SmartShapeSettingOptions smartOptions) {
    if (mBaseShape.EdgeVertexCount() == 0) return;
    const Vec2 local = transform().inverseTransformPoint(Vec3(pointMass.mPosition)).xy();
    std::optional<WobboClosedShape> grown = withInternalVertex(mBaseShape, local, recenterBaseShape, gameObject().name());
    if (!grown) return;
    smartSetShape(*grown, options, smartOptions);
    if (mInternalPointMasses.empty()) return;
    mInternalPointMasses.back() = pointMass;
    mInternalPointMasses.back().body = this;
}

}  // namespace slime
