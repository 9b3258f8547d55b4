#pragma once
// The soft-body component: a closed ring of edge point masses plus internal point masses, its rest
// shape in local coordinates, gravity and drag, and the force, velocity and query operations that
// collision response, joints and gameplay code use.
//
// The point masses are simulated in world coordinates; the transform follows them (after every
// sub-step it is moved to where the point masses are), not the reverse. A body needs a
// PolygonCollider (its trigger outline, which follows the edge point masses) and a RigidBody2D on
// its object. Point masses are addressed by a combined index: edge point masses first, in outline
// order, then the internal ones.
//
// Units: world units, seconds, degrees for angles (radians only where stated).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "physics/wobbo_closed_shape.h"
#include "physics/wobbo_collision.h"
#include "physics/wobbo_point_mass.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"

namespace slime {

class PolygonCollider;
class RigidBody2D;
class Transform;
class WobboWorld;
class WobboJoint;
class WobboAttachPoint;
class WobboBodyView;
class Collider;
class SupplementaryColliderInfo;

// Options of setShape (flags).
enum class ShapeSettingOptions : int32_t {
    None = 0,
    MovePointMasses = 1,
    ClearEdgeSprings = 2,
    RebuildEdgeSprings = 4,
    ClearInternalSprings = 8,
    RebuildInternalSprings = 16,
    ClearCustomSprings = 32,
};
constexpr ShapeSettingOptions operator|(ShapeSettingOptions a, ShapeSettingOptions b) {
    return ShapeSettingOptions(int32_t(a) | int32_t(b));
}
constexpr bool hasFlag(ShapeSettingOptions options, ShapeSettingOptions flag) {
    return (int32_t(options) & int32_t(flag)) != 0;
}

// Options of the shape replacement that keeps joints, attach points and custom springs (flags).
enum class SmartShapeSettingOptions : int32_t {
    None = 0,
    RebuildInvalidatedAttachPoints = 1,
    RebuildInvalidatedJoints = 2,
    RebuildInvalidatedCustomSprings = 4,
};
constexpr SmartShapeSettingOptions operator|(SmartShapeSettingOptions a, SmartShapeSettingOptions b) {
    return SmartShapeSettingOptions(int32_t(a) | int32_t(b));
}
constexpr bool hasFlag(SmartShapeSettingOptions options, SmartShapeSettingOptions flag) {
    return (int32_t(options) & int32_t(flag)) != 0;
}

class WobboBody : public Component {
public:
    using CollisionEventHandler = std::function<void(WobboCollision&)>;
    using ShapeSettingOptions = slime::ShapeSettingOptions;
    using SmartShapeSettingOptions = slime::SmartShapeSettingOptions;

    // ---- fields (template settings unless noted) ----
    float sleepAngularVelocity = 0;  // angular velocity at which the body may still fall asleep; 0: test off
    float removeGravityTime = -1;    // seconds left of a gravity suspension; <= 0: none running
    Transform* myTransform = nullptr;  // own transform, cached
    WobboClosedShape mBaseShape;           // rest shape, local coordinates; vertex i <-> point mass i
    std::vector<WobboPointMass> mEdgePointMasses;      // outline, in order
    std::vector<WobboPointMass> mInternalPointMasses;
    bool mIsStatic = true;      // not simulated; set by setMass
    bool mIsKinematic = false;  // moved through its transform; velocity measured, not integrated
    bool mIsTrigger = false;    // skips contact handling except with "ground" colliders
    bool mIsAwake = true;
    float mMass = 1;         // mass new point masses receive; +inf for a static body
    float mInverseMass = 1;  // 0 for a static body
    Vec2 pivotOffset;        // mean of the rest outline (local): outline centre minus transform origin
    Vec2 prevPosition;       // transform position at the end of the last integrate
    float mLastAngle = 0;    // transform angle (degrees) at the end of the last integrate
    std::vector<WobboAttachPoint*> mAttachPoints;  // not owned
    std::vector<WobboJoint*> mJoints;              // joints that involve this body; not owned
    bool onGround = false;    // at least one "ground" collider overlaps the trigger outline
    int32_t enterGround = 0;  // "ground" colliders overlapping now
    float drag = 0;           // linear drag of every point mass: force = -velocity * drag
    Ref<PolygonCollider> polyCollider;  // the trigger outline on this object
    bool affectedByGravity = true;
    Vec2 velocity;             // derived every sub-step
    float angularVelocity = 0;  // derived every sub-step (see derivePositionAndAngle)
    int32_t sleepCount = 0;     // consecutive still steps
    Vec2 gravity{0, -9.81f};    // used when overrideWorldGravity is set
    Vec2 theGravity;            // configured gravity, restored when a suspension ends
    bool overrideWorldGravity = false;
    bool disabled = false;  // excluded from forces, sub-steps and the post pass
    WobboCollisionList collisions;          // this fixed step's
    WobboCollisionList previousCollisions;  // the previous fixed step's
    WobboBodyView* meshLink = nullptr;  // optional; receives the local point positions every frame
    float mtvModifier = 0;         // extra separation added to this body's position corrections
    EventList<const WobboContact&> touchGround;  // raised on landing with the first contact
    CollisionEvent WobboCollisionEvent;
    bool applicationIsQuitting = false;

    // ---- properties ----
    static WobboWorld* World();
    int32_t AttachPointCount() const { return int32_t(mAttachPoints.size()); }
    int32_t JointCount() const { return int32_t(mJoints.size()); }
    int32_t PointMassCount() const { return EdgePointMassCount() + InternalPointMassCount(); }
    int32_t EdgePointMassCount() const { return int32_t(mEdgePointMasses.size()); }
    int32_t InternalPointMassCount() const { return int32_t(mInternalPointMasses.size()); }
    const WobboClosedShape& Shape() const { return mBaseShape; }
    // Rest outline scaled by the local scale, rotated by Angle and moved to Position.
    std::vector<Vec2> GlobalShape() const;
    bool IsStatic() const { return mIsStatic; }
    void setIsStatic(bool value) { mIsStatic = value; }
    bool IsKinematic() const { return mIsKinematic; }
    void setIsKinematic(bool value) { mIsKinematic = value; }
    bool IsTrigger() const { return mIsTrigger; }
    void setIsTrigger(bool value) { mIsTrigger = value; }
    bool IsAwake() const { return mIsAwake; }
    // false: sleep (collisions kept as previousCollisions). true on a sleeping body: wakes it and the
    // bodies and rigid bodies it was touching; on an awake body only resets sleepCount.
    void setIsAwake(bool value);
    float LastAngle() const { return mLastAngle; }
    float Mass() const { return mMass; }
    // From 10000 on the body becomes static with mass +inf; point masses that still had the old body
    // mass take the new one.
    void setMass(float value);
    float InverseMass() const { return mInverseMass; }
    Vec2 Position() const;
    void setPosition(Vec2 value);  // keeps z
    float Angle() const;            // degrees in [0, 360)
    void setAngle(float degrees);
    float AngularVelocityInDegrees() const { return angularVelocity * 57.29578f; }
    Vec3 Scale() const;
    void setScale(Vec3 value);  // then HandleScaleModification()

    // ---- virtual operations ----
    virtual void OnWobboCollision(WobboCollision& collision);
    virtual bool HasCollisionEventSubscribers() const;
    virtual void setShape(const WobboClosedShape& shape, ShapeSettingOptions options);
    // Replaces the rest shape keeping what still fits (smart_set_shape.cpp): vertices of the new shape
    // within 1e-5 of an old one keep their point masses (and motion); joints, attach points and
    // springs follow the new numbering, and those on vanished vertices are rebuilt or dropped.
    virtual void smartSetShape(const WobboClosedShape& shape, ShapeSettingOptions options,
                               SmartShapeSettingOptions smartOptions);
    virtual void accumulateInternalForces(float deltaTime);
    virtual void accumulateExternalForces();
    virtual void integrate(float deltaTime);
    virtual void ClearForces();
    virtual void ClearExternalForces();
    virtual void ClearPersistantForces();
    virtual void AddForce(Vec2 force, bool forceIsRelative);
    virtual void AddPersistantForce(Vec2 force, bool forceIsRelative);
    virtual void AddForce(Vec2 force, Vec2 point, bool pointIsRelative, bool forceIsRelative);
    virtual void AddForceToPointOnEdge(Vec2 force, int32_t index, float scalarAB);
    virtual void AddPersistantForceToPointOnEdge(Vec2 force, int32_t index, float scalarAB);
    virtual void AddImpulse(Vec2 impulse, bool impulseIsRelative);
    virtual void AddImpulse(Vec2 impulse, Vec2 point, bool pointIsRelative, bool impulseIsRelative);
    // Internal point masses (smart_set_shape.cpp). The plain forms edit the arrays and the rest shape
    // in place; the smart ones go through smartSetShape. Indices are into the internal array.
    virtual void clearInternalPointMasses(bool recenterBaseShape);
    virtual void removeInternalPointMass(int32_t index, bool recenterBaseShape);
    virtual void smartRemoveInternalPointMass(int32_t index, bool recenterBaseShape, ShapeSettingOptions options,
                                              SmartShapeSettingOptions smartOptions);
    // `pointMass` is placed in world coordinates; a position the rest shape cannot take (outside the
    // outline, on it, or on another internal vertex) is refused with a warning.
    void addInternalPointMass(const WobboPointMass& pointMass, bool recenterBaseShape);
    void smartAddInternalPointMass(const WobboPointMass& pointMass, bool recenterBaseShape, ShapeSettingOptions options,
                                   SmartShapeSettingOptions smartOptions);
    virtual void modifySolidityByPercent(float percent);  // nothing here; spring bodies scale their springs
    virtual void FlipX();
    virtual void FlipY();
    virtual void HandleScaleModification();  // nothing here
    virtual void ClearInvalidSubComponents();
    virtual void debugDrawMe();

    // ---- step (called by the world) ----
    // `iterations` sub-steps of h seconds: internal forces, integration, force clearing, pose
    // derivation, each sub-step. Bodies do not meet during sub-steps, so the world runs each body's
    // sub-steps in one go.
    virtual void runSubSteps(float h, int32_t iterations);
    // Moves the transform to the point masses: position from their centroid, angle from their mean
    // angular deviation from the rest outline; derives velocity and angularVelocity over h seconds.
    void derivePositionAndAngle(float deltaTime);
    // The same from edge point positions laid out as two arrays (x and y, one per edge point mass),
    // as a body's sub-steps keep them.
    void derivePositionAndAngle(float deltaTime, const float* edgeX, const float* edgeY);
    // The collider's outline becomes the edge point masses in local coordinates.
    void UpdateCollider();
    void UpdateAttachPoints();
    // Moves every point mass to its rest vertex placed by the transform (when asked) and recomputes
    // pivotOffset.
    void updateGlobalShape(bool movePointMasses);
    // A body whose point masses went NaN or infinite (a huge force or velocity, a far too long
    // step) goes back to its last finite pose, in its rest shape and at rest, with one warning per
    // body; true then. Called by the world after every step, before the collider takes the outline.
    bool recoverIfNonFinite();
    // Times recoverIfNonFinite() put the body back: the game may respawn what keeps breaking.
    int32_t nonFiniteRecoveries() const { return nonFiniteRecoveries_; }
    // False for a NaN or infinite value handed in from outside (a force, velocity or pose), which
    // is then ignored with one warning per body naming `what`.
    bool acceptFinite(Vec2 value, const char* what);
    bool acceptFinite(float value, const char* what);

#ifdef SLIME_CHECKED
    // Finite point masses that belong to this body and match its rest shape; joints and attach
    // points that hold this body by indices it has; this step's collisions (of an awake body) with
    // valid contacts.
    void validate() const;
#endif

    // ---- point masses ----
    WobboPointMass* getPointMass(int32_t index);  // combined index; nullptr outside
    const WobboPointMass* getPointMass(int32_t index) const;
    WobboPointMass* getEdgePointMass(int32_t index);
    WobboPointMass* getInternalPointMass(int32_t index);
    void setEdgePointMass(const WobboPointMass& pointMass, int32_t index);
    void setInternalPointMass(const WobboPointMass& pointMass, int32_t index);
    void setMassAll(float mass);
    void setMassAtIndex(int32_t index, float mass);
    // Masses in combined order; a wrong length logs a warning and changes nothing.
    void setMassFromArray(const std::vector<float>& masses);

    // ---- forces and velocities (relative vectors are in the body's local frame) ----
    // A tangential force of |torque| on every point mass, counter-clockwise for a positive torque.
    void AddTorque(float torque);
    void AddLinearVelocity(Vec2 value);
    void SetLinearVelocity(Vec2 value);
    // Velocity of the point scalarAB along edge `index`; (0, 0) for a static body or a bad index.
    Vec2 getPointOnEdgeVelocity(int32_t index, float scalarAB) const;

    // Gameplay velocity and gravity operations. They act on the edge point masses through their
    // external force, so the change happens during the next fixed step; they do not wake the body.
    void stop();
    void changeVelocity(Vec2 value);
    void addVelocity(Vec2 value);
    // Gravity off with no end.
    void removeGravity();
    // i = 1: suspend gravity for `time` seconds (replacing any running suspension); i = 0: the same
    // unless a longer suspension is running; other i: nothing. `g` is not used.
    void removeGravity(float time, Vec2 g, int32_t i);
    // Drag 0 at once, then after t1 seconds an out-quadratic transition to d over t2 seconds.
    void removeDrag(float t1, float t2, float d);

    // ---- queries (world coordinates; edge e runs from edge point mass e to e + 1, wrapping) ----
    // Nearest point mass, edge then internal; -1 and +inf without point masses.
    int32_t getClosestPointMass(Vec2 point, float& distance) const;
    int32_t getClosestPointMass(Vec2 point, bool includeInternal) const;
    std::vector<int32_t> getClosestPointMasses(Vec2 point, int32_t returnNum, bool includeInternal) const;
    // Distance to edge edgeIndex (+inf for a bad index), with its closest point, normal and parameter.
    float getClosestPointOnEdge(Vec2 point, int32_t edgeIndex, Vec2& hitPoint, Vec2& normal, float& scalarAB) const;
    float getClosestPointOnEdgeSquared(Vec2 point, int32_t edgeIndex, Vec2& hitPoint, Vec2& normal,
                                       float& scalarAB) const;
    float getClosestPointOnEdgeSquared(Vec2 point, int32_t edgeIndex, Vec2& hitPoint, float& scalarAB) const;
    Vec2 getClosestPointOnEge(Vec2 point, int32_t edgeIndex, float& scalarAB) const;
    // Nearest edge (first on ties); +inf with pointA = pointB = -1 when there are no edges.
    float getClosestEdgePoint(Vec2 point, Vec2& hitPoint, Vec2& normal, int32_t& pointA, int32_t& pointB,
                              float& scalarAB) const;
    // The same by squared distance; returns the hit point.
    Vec2 getClosestEdgePoint(Vec2 point, int32_t& pointA, int32_t& pointB, float& scalarAB) const;
    // Even-odd test against the polygon of the edge point masses.
    bool contains(Vec2 point) const;

    // ---- joints and attach points ----
    void AddJoint(WobboJoint* joint);
    void RemoveJoint(WobboJoint* joint);
    WobboJoint* GetJoint(int32_t index) const;
    void AddAttachPoint(WobboAttachPoint* attachPoint);
    void RemoveAttachPoint(WobboAttachPoint* attachPoint);
    WobboAttachPoint* GetAttachPoint(int32_t index) const;
    void ClearInvalidJoints();
    void ClearInvalidAttachPoints();

    // ---- placement ----
    // useBaseShape: every point mass goes to its rest vertex at the new pose; otherwise the point
    // masses are moved and rotated with the pose change.
    void SetPositionAngleAll(Vec2 position, float angle, bool useBaseShape, bool clearForceAndVelocity);

    // Leaves the world (unless quitting), then destroys the object.
    void Destroy();
    void setComponentReferences();

    // ---- host callbacks ----
    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onApplicationQuit() override;

    // Contact handling for one collider overlapping the trigger outline: wake-up rules, tracking of
    // both colliders, detection, touchGround and touch listeners (wobbo_surface.h), the collision
    // record and events (the other soft body's first), the response and the application of its
    // corrections. The second body of a soft pair reported in the same step only takes over the
    // first one's collision.
    void triggered(Collider& other);

protected:
    // [new combined index, old combined index]; old -1: the new vertex has no counterpart.
    using IndexPair = std::array<int32_t, 2>;
    // Carries joints and attach points over to the new numbering (spring bodies add their springs).
    // Called by smartSetShape while the old rest shape is still the body's.
    virtual void processSmartSetShape(const std::vector<IndexPair>& indexPairs, const WobboClosedShape& shape,
                                      ShapeSettingOptions options, SmartShapeSettingOptions smartOptions);

    WobboPointMass& pointMassAt(int32_t index) {
        const int32_t edges = EdgePointMassCount();
        return index < edges ? mEdgePointMasses[size_t(index)] : mInternalPointMasses[size_t(index - edges)];
    }
    // Local-frame vector to world: scaled by the local scale, rotated by Angle.
    Vec2 relativeToWorld(Vec2 vector) const;
    bool hasFixedAngle() const;

private:
    friend class WobboWorld;  // reads islandSlot_ and the pair counts

    // ---- the phases of triggered() (wobbo_contact_handling.cpp) ----
    // Whether this body runs the pipeline for the pair. Against a soft body that already built the
    // collision of the pair in this step, takes that collision over instead (and says no).
    bool handlesPair(Collider& other, WobboBody* otherBody);
    // True when `other` built the pair's collision; it is then in our list too.
    bool takeOverCollisionOf(WobboBody& other);
    // A sleeping body wakes for a fast enough other side; a moving body wakes a sleeping other body.
    void wakeForContact(Collider& other, WobboBody* otherBody, const WobboWorld& world);
    // Landing (touchGround) on a landing surface tagged "ground", then the object's touch listener.
    void reportTouch(Collider& other, Collider& own, const WobboContact& first, WobboWorld& world);
    // Lists the collision on both bodies and raises their events, the other body's first.
    void recordCollision(const std::shared_ptr<WobboCollision>& collision, Collider& other, Collider& own);
    // Impulses for the contacts no subscriber ignored, then the corrections of both records.
    static void respondTo(WobboCollision& collision, WobboWorld& world, SupplementaryColliderInfo& infoA,
                          SupplementaryColliderInfo& infoB);

    void applyPointForce(Vec2 vector, Vec2 point, bool isImpulse);
    void flip(bool mirrorX);
    Sequence dragSequence(float t1, float t2, float d);

    Ref<RigidBody2D> rigidBody_;  // the object's rigid body, read for its fixed-angle flag
    template <class EdgePosition>
    void derivePose(float deltaTime, EdgePosition edgePosition);  // edgePosition(i): edge point i
    // The transform as the step moves it; the public setters refuse non-finite values.
    void placeAt(Vec2 position);
    void turnTo(float degrees);
    Vec2 lastFinitePosition_;   // pose at the end of the last step that left the body finite
    float lastFiniteAngle_ = 0;
    int32_t nonFiniteRecoveries_ = 0;
    bool warnedNonFiniteInput_ = false;
    bool warnedNonFiniteStep_ = false;
    std::vector<Vec2> pointMassPositions_;  // scratch: collider outline, mesh update
    size_t islandSlot_ = 0;                 // scratch of the world's sleep islands: index in its list
    uint32_t softPairStep_ = 0;             // the world step softPairs_ counts for
    int32_t softPairs_ = 0;                 // soft bodies met in that step (WobboWorld::admitsSoftPair)
};

}  // namespace slime
