#pragma once
// A joint pins a point of one object to a point of another. Each side is one of:
//   - a soft body: the point is a weighted combination of one to three of its point masses;
//   - a transform with a 2D rigid body: the point is fixed in the transform's local space;
//   - a plain transform (no rigid body): the same point, but nothing there ever moves;
//   - nothing: a fixed world point (globalAnchor).
// The world solves every registered joint once per fixed step, before the bodies move, with one
// velocity impulse that drives the two anchor points together. A breakable joint destroys itself
// when that correction is too violent (|target speed| > breakVelocity) or the anchors are too far
// apart (> breakDistance).
//
// A joint is a plain object owned by whoever created it (a stickiness component, game code). The
// bodies and the world only list it; it takes itself off those lists when it is destroyed (Destroy)
// and, at the latest, when it is deleted, so a list never keeps a dangling joint.
//
// Units: world units, seconds; rigid-body angular velocities in degrees per second.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace slime {

class RigidBody2D;
class SceneObject;
class Transform;
class WobboBody;
class WobboJoint;

// Whoever made a joint and keeps it in lists of its own (a stickiness component): told when the
// joint is destroyed, so those lists never hold a dead joint.
class WobboJointOwner {
public:
    virtual void forgetJoint(WobboJoint* joint) = 0;

protected:
    ~WobboJointOwner() = default;
};

class WobboJoint {
public:
    Ref<RigidBody2D> rigidbodyA;
    Ref<RigidBody2D> rigidbodyB;
    Ref<WobboBody> bodyA;
    Ref<WobboBody> bodyB;
    std::vector<int32_t> affectedIndicesA;  // combined point-mass indices of a soft-body side (1 to 3)
    std::vector<int32_t> affectedIndicesB;
    std::vector<float> scalarsA;  // weights of those point masses, summing to 1
    std::vector<float> scalarsB;
    Vec2 localAnchorA;   // anchor in the side's transform's local space
    Vec2 localAnchorB;
    Vec2 globalAnchorA;  // fixed world anchor of a side without a transform
    Vec2 globalAnchorB;
    bool breakable = false;
    float breakVelocity = 5;  // largest accepted correction speed (units/s) before breaking
    float breakDistance = 5;  // largest accepted distance between the anchors before breaking
    // Joints of the owning soft body that hold the same rigid transform (kept by WobboBody::AddJoint
    // and RemoveJoint); the impulse on that rigid body is divided by it.
    int32_t numSimilar = 1;
    bool destroyed = false;  // set by Destroy(); holders drop destroyed joints

    WobboJoint() = default;
    // Both anchors at the local origin of their transform, chosen on the rest shape, on the closest
    // edge of a soft body.
    WobboJoint(Transform* transformA, Transform* transformB);
    // numAffectedIndices: 1 = closest point mass, 2 (or < 1) = closest edge, 3 = containing triangle.
    WobboJoint(Transform* transformA, Transform* transformB, Vec2 anchorA, Vec2 anchorB, bool useBaseShapeA,
               bool useBaseShapeB, int32_t numAffectedIndicesA, int32_t numAffectedIndicesB);
    ~WobboJoint();
    WobboJoint(const WobboJoint&) = delete;
    WobboJoint& operator=(const WobboJoint&) = delete;

    // The two sides; nullptr for an empty side or one whose object has been destroyed.
    Transform* TransformA() const;
    Transform* TransformB() const;
    // Setting a side to the other side's transform empties it. An empty side loses its rigid body,
    // soft body, weights and local anchor; a filled one looks up its object's rigid body and soft body.
    void setTransformA(Transform* transform);
    void setTransformB(Transform* transform);

    // Assigns a side and picks its point masses and weights for `anchor` (local to `xform`). Returns
    // the anchor point the weights give, in the side's local space. A side set to none takes the
    // other side's current anchor point as its fixed world point (and returns it).
    Vec2 SetupAnchor(Transform* xform, Vec2 anchor, bool isAnchorA, bool useBaseShape, int32_t numPointsAffected);
    // Re-derives a soft-body side's weights for a new local anchor: from the given indices (or the
    // stored ones) and the given local vertex positions (or those of the rest shape / the point
    // masses). 3 indices: barycentric; 2: along the segment; 1: weight 1.
    void RebuildAnchor(Vec2 anchor, bool isAnchorA, bool useBaseShape,
                       const std::optional<std::vector<int32_t>>& affectedIndices = std::nullopt,
                       const std::optional<std::vector<Vec2>>& affectedVertices = std::nullopt);

    // A side's anchor in its local space (the fixed world point for a side without a transform).
    Vec2 GetAnchorPointA(bool useBaseShape) const { return GetAnchorPoint(true, useBaseShape); }
    Vec2 GetAnchorPointB(bool useBaseShape) const { return GetAnchorPoint(false, useBaseShape); }

    // One velocity correction over deltaTime seconds (the whole fixed step).
    void Solve(float deltaTime);

    // Leaves both soft bodies, the world and its owner's lists, and is marked destroyed. Safe to
    // call twice.
    void Destroy();

    // The component that made this joint (see WobboJointOwner); the joint forgets it by itself when
    // that component is destroyed. nullptr: none.
    template <class T>
    void setOwner(T* owner) {
        ownerObject_ = owner;
        owner_ = owner;
    }
    WobboJointOwner* owner() const { return ownerObject_ ? owner_ : nullptr; }

    // How many ends of this joint on `body` name a point-mass index outside [0, pointMassCount): 0, 1
    // or 2. Only the ends on `body` count: the other body's indices are measured against its own
    // point masses, and a joint to a larger body must not be dropped for them.
    int32_t invalidEndsOn(const WobboBody& body, int32_t pointMassCount) const;

    // The rigid side for the numSimilar count: side B's transform when side B is a rigid body without
    // a soft body, else side A's when A is; nullptr when neither is.
    Transform* similarRigidTransform() const;
    // Recounts numSimilar after `joint` was added to (`added`) or removed from the joints `listed` on
    // a body (`listed` holds the body's joints, already with or without `joint`).
    static void updateSimilarCounts(const std::vector<WobboJoint*>& listed, WobboJoint& joint, bool added);

private:
    struct Side;
    Side side(bool isA);
    Vec2 GetAnchorPoint(bool isA, bool useBaseShape) const;
    void setSideTransform(bool isA, Transform* transform);
    // Removes the joint from every list that may hold it, without marking it destroyed.
    void detach();

    Ref<SceneObject> mTransformA;  // the object whose transform is side A
    Ref<SceneObject> mTransformB;
    Ref<Object> ownerObject_;  // the owner's life; owner_ is only used while it lives
    WobboJointOwner* owner_ = nullptr;
};

}  // namespace slime
