#pragma once
// The one soft-body world: the registry of bodies and joints, the fixed-step loop with sleeping, the
// global settings that contact handling reads, and the tracked-collider tables.
//
// One fixed step (update):
//   1. joints, solved once with the whole step;
//   2. sleep test and external forces (gravity), bodies last to first;
//   3. Iterations sub-steps of h = step / Iterations: internal forces, integration, force clearing,
//      pose derivation, body by body;
//   4. post pass: collisions handed on, external forces cleared, trigger outlines follow the point
//      masses, forced internal point masses pushed back inside;
//   5. tracked colliders age.
// Contact handling is not part of it: the host's physics step runs afterwards and reports overlaps
// to the bodies' trigger callbacks.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "physics/wobbo_collision_detection.h"
#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/physics2d/physics_material.h"

namespace slime {

class CircleCollider;
class Collider;
class Scene;
class WobboBody;
class WobboJoint;
struct WobboPointMass;
class SupplementaryColliderInfo;
class WobboCollision;
class WobboContact;

class WobboWorld final : public Component {
public:
    // Body-steps between two memory housekeeping runs (at the earliest).
    static constexpr int32_t kHousekeepingBodySteps = 1500;

    // ---- settings ----
    int32_t Iterations = 8;  // sub-steps per fixed step; < 1: bodies do not move
    bool showVelocities = false;
    bool showPointMassPositions = false;
    bool showBaseShape = false;
    bool showXformedBaseShape = false;
    bool showSprings = false;
    bool showPressureNormals = false;
    bool showShapeMatching = false;
    Asset<PhysicsMaterial> defaultPhysicsMaterial;  // for colliders without a material
    float PenetrationThreshold = 1.0f;
    float TangentPenetrationThreshold = 0.05f;
    float sleepVelocity = 1.0f;         // speed (units/s) below which a body counts as still
    float sleepAngularVelocity = 0.1f;  // angular speed below which a body counts as still
    float wakeVelocity = 0.75f;         // speed above which a touching body wakes a sleeping one
    float wakeAngularVelocity = 0.1f;
    int32_t sleepCntRequired = 200;  // still steps before falling asleep (4 s at 50 steps/s)
    float mtvModifierGlobal = 0.001f;  // extra separation of every position correction
    // A body touches at most this many other soft bodies per step; further pairs wait for a later
    // step. In a pile a slime touches a handful (under fifty even crushed at the bottom of a pile of
    // a thousand); slimes spawned in one spot touch every other one, and answering all those pairs
    // at once froze the game for seconds. Such a crowd spreads out over the next steps instead.
    // < 1: no limit.
    int32_t mostSoftPairsPerStep = 64;

    // ---- state ----
    static inline Ref<WobboWorld> world;  // the instance World() returns
    std::vector<Ref<WobboBody>> mBodies;  // registration order; not owned
    std::vector<WobboJoint*> mJoints;     // registration order; not owned
    float colliderTrackingCleanupFrequency = 10.0f;  // seconds between two tracked-collider clean-ups
    std::vector<Ref<Collider>> trackedColliders;     // in the order tracking began
    TrackedColliderMap TrackedColliderDictionary;     // by instance id
    int32_t gcTime = 0;       // body-steps since the last memory housekeeping
    int32_t workingBody = 0;  // bodies that received external forces in the current step

    // The world of the current scene: the remembered one if it still lives, else the object
    // "Wobbo World" (its WobboWorld, added if missing), else a new such object. nullptr without a scene.
    static WobboWorld* World();
    static WobboWorld* World(Scene& scene);

    // Registers the body, replacing any registered body on the same object; gives it the global
    // gravity unless it overrides it. Nothing if already registered.
    void addBody(WobboBody* body);
    void removeBody(WobboBody* body);
    WobboBody* getBody(int32_t index) const;  // nullptr outside
    int32_t bodyCount() const { return int32_t(mBodies.size()); }
    void addJoint(WobboJoint* joint);
    // Unregisters the joint and detaches it from its bodies; an unregistered joint is ignored.
    void removeJoint(WobboJoint* joint);
    WobboJoint* getJoint(int32_t index) const;

    // Nearest point mass over all bodies (earlier bodies win ties); both -1 without bodies.
    void getClosestPointMass(Vec2 point, int32_t& bodyIndex, int32_t& pointMassIndex) const;
    WobboPointMass* getClosestPointMass(Vec2 point) const;
    WobboBody* getBodyContaining(Vec2 point) const;
    // Every body containing the point, in registration order; no list at all (not an empty one)
    // when none does.
    std::optional<std::vector<WobboBody*>> getBodiesContaining(Vec2 point) const;
    void debugDrawAllBodies();

    // ---- collider tracking (wobbo_contact_handling.cpp) ----
    // Starts tracking the collider (a new, refreshed record) unless it is tracked already. `body` is
    // the soft body that owns the collider, nullptr for an ordinary collider.
    void StartTrackingCollider(Collider& collider, WobboBody* body = nullptr);
    // As above; `info` is the collider's record either way. True when it was tracked already (the
    // record is then not refreshed here), false when the record is new.
    bool StartTrackingCollider(Collider& collider, std::shared_ptr<SupplementaryColliderInfo>& info,
                               WobboBody* body = nullptr);
    void StopTrackingCollider(Collider& collider);  // nothing for an untracked collider
    // The record of a tracked collider, or nullptr.
    SupplementaryColliderInfo* getTrackedColliderInfo(const Collider& collider) const;

    // ---- contact detection (wobbo_contact_handling.cpp), with this world's thresholds ----
    // Circle against the record of a soft body's polygon; appends contacts.
    void BodyCollide(CircleCollider& circle, const SupplementaryColliderInfo& info,
                     std::vector<WobboContact>& contacts) const;
    // Polygon against polygon; appends the final contacts. Works in the world's scratch buffers.
    void BodyCollide(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                     std::vector<WobboContact>& contacts);

    // A collision record without contacts and not ignored, from the world's pool: one that no body
    // lists and no one else holds any more, else a new one. Its contact storage is kept from earlier
    // use, so a running pile builds its collisions without allocating.
    std::shared_ptr<WobboCollision> acquireCollision();
    // The record just acquired found no contact and is given back: the next acquire hands it out again.
    void returnUnusedCollision(const std::shared_ptr<WobboCollision>& collision);
    // collider.bounds(), worked out in a buffer of the world's own.
    Bounds colliderBounds(const Collider& collider);

    // ---- collision response (wobbo_collision_response.cpp) ----
    // One contact: position corrections into the records' accumulators (largest per axis), the
    // normal and friction impulse queued for soft-body vertices and applied at once to rigid bodies.
    void ApplyCollisionImpulse(WobboContact& contact);
    // The same with the records of the contact's colliders given (nullptr: that side has none), and
    // without the impulse when `withImpulse` is off (position corrections only).
    void ApplyCollisionImpulse(WobboContact& contact, SupplementaryColliderInfo* recordA,
                               SupplementaryColliderInfo* recordB, bool withImpulse = true);
    // Two soft bodies pressed hard together (the bottom of a pile) may keep a vertex inside after one
    // round of corrections: pushed out along one edge's normal it can end up behind the neighbouring
    // edge. While a contact of the pair is deeper than kSettleDepth, the pair is detected again and
    // only its positions are corrected, at most kSettlePasses times. `deepest`: the depth of the
    // deepest contact the response just handled.
    static constexpr float kSettleDepth = 0.02f;  // world units
    static constexpr int32_t kSettlePasses = 2;
    void settleSoftPair(SupplementaryColliderInfo& infoA, SupplementaryColliderInfo& infoB, float deepest);
    // After every contact of a collision: a soft body's record moves and accelerates its edge point
    // masses by what its accumulators hold (velocities averaged per vertex); any other record moves
    // its collider's transform by slot 0. The accumulators are empty afterwards.
    void ApplyAccumulatedCorrections(SupplementaryColliderInfo& info);

    // ---- crowds (wobbo_contact_handling.cpp) ----
    // Whether the pair of soft bodies gets its contacts this step (counted for both when it does;
    // see mostSoftPairsPerStep).
    bool admitsSoftPair(WobboBody& a, WobboBody& b) const;
    // An admitted pair that turned out not to touch counts for neither.
    void refundSoftPair(WobboBody& a, WobboBody& b) const;

#ifdef SLIME_CHECKED
    // Every listed body and joint once and alive (bodies validated), the tracked-collider list and
    // table in step with each other and every record's arrays sized for its polygon and finite, the
    // collision pool sound.
    void validate() const;
#endif

    // One simulation step of deltaTime seconds in `iterations` sub-steps.
    void update(float deltaTime, int32_t iterations);

    void describe(Describer& d) override;
    void awake() override;
    // The fixed-step handler: housekeeping, then update(fixed step, Iterations).
    void fixedUpdate() override;
    // Every frame, while debug drawing is on and a show flag is set: the bodies' debug lines.
    void lateUpdate() override;

private:
    void solveJoints(float deltaTime);
    void sleepAndExternalForces();
    // The sleep counter of a body after this step's still test.
    int32_t nextSleepCount(const WobboBody& body) const;
    // Per entry of mBodies: whether the awake soft bodies touching it, directly or through others,
    // all reach sleepCntRequired in this step's still test (wobbo_contact_handling.cpp).
    const std::vector<uint8_t>& sleepReadyIslands();
    void subSteps(float deltaTime, int32_t iterations);
    void postPass();
    void ageTrackedColliders(float deltaTime);
    Sequence CleanUpColliderTracker();

    // ---- kept between steps, so that a running step allocates nothing ----
    std::vector<std::shared_ptr<WobboCollision>> collisionPool_;  // every record handed out
    std::vector<size_t> freeCollisions_;  // pool indices found free, handed out from the back
    size_t lastHandedOut_ = 0;            // pool index of the last record handed out
    WobboCollisionDetection::Scratch detectionScratch_;
    std::vector<WobboContact> settleContacts_;  // settleSoftPair
    std::vector<WobboJoint*> jointsToSolve_;  // this step's joints, while solving may unregister some
    std::vector<Vec2> boundsScratch_;         // colliderBounds
    std::vector<uint8_t> islandReady_;        // sleepReadyIslands
    std::vector<size_t> islandParent_;
    uint32_t stepNumber_ = 0;  // steps run, for the bodies' per-step pair counts
};

}  // namespace slime
