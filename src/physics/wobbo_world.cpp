#include "physics/wobbo_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/supplementary_collider_info.h"
#include "physics/wobbo_assert.h"
#include "physics/wobbo_body.h"
#include "physics/wobbo_collision.h"
#include "physics/wobbo_joint.h"
#include "physics/wobbo_shape_tools.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/debug/debug_draw.h"
#include "platform/debug/scoped_timer.h"
#include "platform/core/time.h"

namespace slime {

SLIME_REGISTER_COMPONENT(WobboWorld);

namespace {

constexpr const char* kWorldObjectName = "Wobbo World";

// Gone, or going at the end of this frame: either way no longer part of the simulation.
bool isGone(const Component* c) { return !c || c->destroyPending() || c->gameObject().destroyPending(); }

}  // namespace

// ---- finding the world --------------------------------------------------------------------------

WobboWorld* WobboWorld::World() {
    Scene* scene = Scene::current();
    return scene ? World(*scene) : nullptr;
}

WobboWorld* WobboWorld::World(Scene& scene) {
    if (WobboWorld* remembered = world.get(); !isGone(remembered) && &remembered->scene() == &scene)
        return remembered;
    WobboWorld* found = nullptr;
    if (SceneObject* object = scene.find(kWorldObjectName)) {
        found = object->getComponent<WobboWorld>();
        if (!found) found = &object->addComponent<WobboWorld>();
    } else {
        found = &scene.createObject(kWorldObjectName).addComponent<WobboWorld>();
    }
    world = found;
    return found;
}

// ---- registry -----------------------------------------------------------------------------------

void WobboWorld::addBody(WobboBody* body) {
    if (!body || std::find(mBodies.begin(), mBodies.end(), body) != mBodies.end()) return;
    // At most one body per object.
    for (size_t i = mBodies.size(); i-- > 0;) {
        WobboBody* other = mBodies[i].get();
        if (other && &other->gameObject() == &body->gameObject()) removeBody(other);
    }
    if (!body->overrideWorldGravity) body->gravity = PhysicsWorld2D::gravity();
    mBodies.emplace_back(body);
}

void WobboWorld::removeBody(WobboBody* body) {
    auto it = std::find(mBodies.begin(), mBodies.end(), body);
    if (it != mBodies.end()) mBodies.erase(it);
}

WobboBody* WobboWorld::getBody(int32_t index) const {
    return index >= 0 && index < bodyCount() ? mBodies[size_t(index)].get() : nullptr;
}

void WobboWorld::addJoint(WobboJoint* joint) {
    if (joint && std::find(mJoints.begin(), mJoints.end(), joint) == mJoints.end()) mJoints.push_back(joint);
}

void WobboWorld::removeJoint(WobboJoint* joint) {
    auto it = std::find(mJoints.begin(), mJoints.end(), joint);
    if (it == mJoints.end()) return;  // also ends the mutual calls with the bodies' RemoveJoint
    mJoints.erase(it);
    for (WobboBody* body : {joint->bodyA.get(), joint->bodyB.get()})
        if (body) body->RemoveJoint(joint);
}

WobboJoint* WobboWorld::getJoint(int32_t index) const {
    return index >= 0 && index < int32_t(mJoints.size()) ? mJoints[size_t(index)] : nullptr;
}

// ---- queries ------------------------------------------------------------------------------------

void WobboWorld::getClosestPointMass(Vec2 point, int32_t& bodyIndex, int32_t& pointMassIndex) const {
    bodyIndex = pointMassIndex = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < bodyCount(); ++i) {
        const WobboBody* body = mBodies[size_t(i)].get();
        if (!body) continue;
        float distance = 0;
        const int32_t index = body->getClosestPointMass(point, distance);
        if (index >= 0 && distance < best) {
            best = distance;
            bodyIndex = i;
            pointMassIndex = index;
        }
    }
}

WobboPointMass* WobboWorld::getClosestPointMass(Vec2 point) const {
    int32_t bodyIndex = -1, pointMassIndex = -1;
    getClosestPointMass(point, bodyIndex, pointMassIndex);
    WobboBody* body = getBody(bodyIndex);
    return body ? body->getPointMass(pointMassIndex) : nullptr;
}

WobboBody* WobboWorld::getBodyContaining(Vec2 point) const {
    for (const Ref<WobboBody>& body : mBodies)
        if (body && body->contains(point)) return body.get();
    return nullptr;
}

std::optional<std::vector<WobboBody*>> WobboWorld::getBodiesContaining(Vec2 point) const {
    std::vector<WobboBody*> found;
    for (const Ref<WobboBody>& body : mBodies)
        if (body && body->contains(point)) found.push_back(body.get());
    if (found.empty()) return std::nullopt;
    return found;
}

void WobboWorld::debugDrawAllBodies() {
    for (const Ref<WobboBody>& body : mBodies)
        if (body) body->debugDrawMe();
}

// ---- checks -------------------------------------------------------------------------------------

#ifdef SLIME_CHECKED
void WobboWorld::validate() const {
    const auto finite = [](Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    for (size_t i = 0; i < mBodies.size(); ++i) {
        const WobboBody* body = mBodies[i].get();
        if (!body) continue;  // destroyed: dropped by the next sleep pass
        for (size_t j = i + 1; j < mBodies.size(); ++j)
            SLIME_ASSERT(mBodies[j].get() != body, "a body is listed twice");
        if (!isGone(body)) body->validate();
    }
    for (size_t i = 0; i < mJoints.size(); ++i) {
        SLIME_ASSERT(mJoints[i] != nullptr, "the world lists an empty joint");
        SLIME_ASSERT(!mJoints[i]->destroyed, "the world lists a destroyed joint");
        for (size_t j = i + 1; j < mJoints.size(); ++j)
            SLIME_ASSERT(mJoints[j] != mJoints[i], "a joint is listed twice");
    }
    for (const Ref<Collider>& collider : trackedColliders)
        if (collider)
            SLIME_ASSERT(TrackedColliderDictionary.count(collider->instanceId()) == 1,
                         "a tracked collider has no record");
    for (const auto& [id, record] : TrackedColliderDictionary) {
        SLIME_ASSERT(record != nullptr, "an empty tracked-collider record");
        if (record->collider) SLIME_ASSERT(record->collider->instanceId() == id, "a record filed under another collider");
        const size_t n = size_t(record->VertexCount());
        SLIME_ASSERT(record->ColliderVertices.empty() || record->ColliderVertices.size() == n + 2,
                     "a record's polygon lost its wrap-around copies");
        SLIME_ASSERT(record->PrevColliderVertices.size() == record->ColliderVertices.size() &&
                         record->EdgeNormals.size() == n && record->PointNormals.size() == n &&
                         record->InverseSquaredEdgeLengths.size() == n && record->largestMTVs.size() == n &&
                         record->queuedVelocities.size() == n && record->numEngagments.size() == n,
                     "a record's arrays do not match its polygon");
        for (Vec2 v : record->ColliderVertices) SLIME_ASSERT(finite(v), "a record's polygon is not finite");
        for (int32_t engaged : record->numEngagments)
            SLIME_ASSERT(engaged == 0, "velocity changes were queued and never applied");
    }
    for (size_t i : freeCollisions_)
        SLIME_ASSERT(i < collisionPool_.size(), "a free collision record is past the pool's end");
    for (const std::shared_ptr<WobboCollision>& collision : collisionPool_)
        SLIME_ASSERT(collision != nullptr, "an empty collision in the pool");
}
#endif

// ---- the step -----------------------------------------------------------------------------------

void WobboWorld::fixedUpdate() {
    // Memory housekeeping where little is simulated: after enough body-steps, and only when at most
    // one body was active in the previous step. With no garbage collector, "unused memory" is what
    // the registered trimmers hold (resource cache, pooled buffers).
    if (gcTime >= kHousekeepingBodySteps && workingBody <= 1) {
        collectUnusedMemory();
        gcTime = 0;
    }
    update(Time::fixedDeltaTime(), Iterations);
}

void WobboWorld::update(float deltaTime, int32_t iterations) {
    // Each phase is timed into the debug overlay's profile.
    workingBody = 0;
    ++stepNumber_;  // a new step: the bodies' soft pair counts start again
    {
        debug::ScopedTimer timer("soft bodies: joints");
        solveJoints(deltaTime);
    }
    {
        debug::ScopedTimer timer("soft bodies: sleep and forces");
        sleepAndExternalForces();
    }
    {
        debug::ScopedTimer timer("soft bodies: sub-steps");
        subSteps(deltaTime, iterations);
    }
    {
        debug::ScopedTimer timer("soft bodies: post pass");
        postPass();
        ageTrackedColliders(Time::fixedDeltaTime());
    }
}

void WobboWorld::lateUpdate() {
    if (!debug::enabled()) return;
    if (showVelocities || showPointMassPositions || showBaseShape || showXformedBaseShape || showSprings ||
        showPressureNormals || showShapeMatching)
        debugDrawAllBodies();
    // What the contact detection sees of the host colliders: outlines, normals, last step's outline.
    for (const auto& [id, record] : TrackedColliderDictionary)
        if (record) record->DebugDrawMe();
}

void WobboWorld::solveJoints(float deltaTime) {
    // Once per step with the whole step time, before any body moves. Over a copy: a joint that
    // breaks unregisters itself (and maybe others), which must not skip the joint after it.
    jointsToSolve_ = mJoints;
    for (WobboJoint* joint : jointsToSolve_)
        if (joint && std::find(mJoints.begin(), mJoints.end(), joint) != mJoints.end())
            joint->Solve(deltaTime);
}

int32_t WobboWorld::nextSleepCount(const WobboBody& body) const {
    // Still-test on the velocities the previous step left.
    if (body.velocity.sqrMagnitude() < sleepVelocity * sleepVelocity &&
        std::fabs(body.angularVelocity) < sleepAngularVelocity)
        return body.sleepCount + 1;
    if (body.sleepAngularVelocity == 0) return 0;
    if (std::fabs(body.angularVelocity - body.sleepAngularVelocity) < sleepAngularVelocity)
        return body.sleepCount + 1;  // turning steadily at its own allowed rate
    return body.sleepCount;
}

void WobboWorld::sleepAndExternalForces() {
    // Bodies in contact fall asleep together (see sleepReadyIslands). Indexed like mBodies now; the
    // loop only drops entries it has visited, so the ones still to visit keep their index.
    const std::vector<uint8_t>& islandReady = sleepReadyIslands();
    // Last to first, so that dropping a destroyed body leaves the ones still to visit in place.
    for (size_t i = mBodies.size(); i-- > 0;) {
        WobboBody* body = mBodies[i].get();
        if (isGone(body)) {
            mBodies.erase(mBodies.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!body->IsKinematic()) {
            body->sleepCount = nextSleepCount(*body);
            if (body->sleepCount >= sleepCntRequired && (!body->IsAwake() || islandReady[i])) {
                body->setIsAwake(false);
                continue;
            }
        }
        if (!body->disabled && !body->IsStatic() && body->IsAwake()) {
            body->accumulateExternalForces();
            ++gcTime;
            ++workingBody;
        }
    }
}

void WobboWorld::subSteps(float deltaTime, int32_t iterations) {
    if (iterations < 1) return;
    // Sub-stepping is the only stabilisation: internal forces are recomputed every sub-step, the
    // external forces of the step act unchanged in each. Bodies do not touch each other within the
    // sub-steps, so each runs all of its own in one go (its data stays in cache).
    const float h = deltaTime / float(iterations);
    for (const Ref<WobboBody>& ref : mBodies) {
        WobboBody* body = ref.get();
        if (!body || body->disabled || body->IsStatic() || !body->IsAwake()) continue;
        body->runSubSteps(h, iterations);
    }
}

void WobboWorld::postPass() {
    for (const Ref<WobboBody>& ref : mBodies) {
        WobboBody* body = ref.get();
        if (!body || !body->IsAwake()) continue;
        body->previousCollisions = body->collisions;  // reuses the capacity: no allocation
        body->collisions.clear();
        if (body->disabled || body->IsStatic()) continue;
        body->recoverIfNonFinite();
        body->ClearExternalForces();
        body->UpdateCollider();
        // Internal point masses flagged forceInternal that ended up outside the outline go back onto
        // it; their velocity is kept.
        if (body->polyCollider) {
            const std::vector<Vec2>& outline = body->polyCollider->points();
            for (WobboPointMass& pm : body->mInternalPointMasses) {
                if (!pm.forceInternal || WobboShapeTools::Contains(outline, pm.LocalPosition())) continue;
                int32_t pointA = -1, pointB = -1;
                float scalarAB = 0;
                const Vec2 hit = body->getClosestEdgePoint(pm.mPosition, pointA, pointB, scalarAB);
                if (pointA >= 0) pm.mPosition = hit;
            }
        }
        body->UpdateAttachPoints();
    }
}

void WobboWorld::ageTrackedColliders(float deltaTime) {
    AgeTrackedColliders(trackedColliders, TrackedColliderDictionary, deltaTime);
}

Sequence WobboWorld::CleanUpColliderTracker() {
    for (;;) {
        // A zero or negative period would spin once per frame; at least one frame apart.
        if (colliderTrackingCleanupFrequency > 0)
            co_await wait(colliderTrackingCleanupFrequency);
        else
            co_await nextFrame();
        CleanUpDestroyedColliders(trackedColliders, TrackedColliderDictionary);
    }
}

// ---- life cycle ---------------------------------------------------------------------------------

void WobboWorld::describe(Describer& d) {
    d.field("Iterations", Iterations);
    d.field("showVelocities", showVelocities);
    d.field("showPointMassPositions", showPointMassPositions);
    d.field("showBaseShape", showBaseShape);
    d.field("showXformedBaseShape", showXformedBaseShape);
    d.field("showSprings", showSprings);
    d.field("showPressureNormals", showPressureNormals);
    d.field("showShapeMatching", showShapeMatching);
    d.field("defaultPhysicsMaterial", defaultPhysicsMaterial);
    d.field("PenetrationThreshold", PenetrationThreshold);
    d.field("TangentPenetrationThreshold", TangentPenetrationThreshold);
    d.field("sleepVelocity", sleepVelocity);
    d.field("sleepAngularVelocity", sleepAngularVelocity);
    d.field("wakeVelocity", wakeVelocity);
    d.field("wakeAngularVelocity", wakeAngularVelocity);
    d.field("sleepCntRequired", sleepCntRequired);
    d.field("mtvModifierGlobal", mtvModifierGlobal);
    d.field("mostSoftPairsPerStep", mostSoftPairsPerStep);
    d.field("colliderTrackingCleanupFrequency", colliderTrackingCleanupFrequency);
}

void WobboWorld::awake() {
    // The registries start empty (a new component); only the material and the clean-up need setting up.
    if (!defaultPhysicsMaterial)
        defaultPhysicsMaterial.set(std::make_shared<PhysicsMaterial>(*PhysicsMaterial::defaultMaterial()));
    startSequence(CleanUpColliderTracker());
}

}  // namespace slime
