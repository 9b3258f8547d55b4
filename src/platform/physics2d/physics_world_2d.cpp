// The scene system: registration calls from colliders and bodies, the fixed step, queries.
// Box2D's side lives in box2d_bridge.cpp, the trigger pass in trigger_pass.cpp.
#include "platform/physics2d/physics_world_2d.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/debug/scoped_timer.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d_impl.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

namespace {
Vec2 globalGravity{0, -9.81f};
}  // namespace

PhysicsWorld2D::PhysicsWorld2D(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
// Defaulted here, where Impl is a complete type; unique_ptr could not delete it from the header.
PhysicsWorld2D::~PhysicsWorld2D() = default;

Vec2 PhysicsWorld2D::gravity() { return globalGravity; }
void PhysicsWorld2D::setGravity(Vec2 g) { globalGravity = g; }

void PhysicsWorld2D::addCollider(Collider& c) {
    if (c.physicsHandle_.valid()) return;
    c.physicsHandle_ = impl_->addCollider(c);
}

void PhysicsWorld2D::colliderChanged(Collider& c) {
    // Only marks the entry, so several changes in a row cost no more than one. A collider without
    // an entry is ignored.
    if (auto* e = impl_->colliders.get(c.physicsHandle_)) e->built = false;
}

void PhysicsWorld2D::colliderInterrupted(Collider& c) {
    if (auto* e = impl_->colliders.get(c.physicsHandle_)) e->interrupted = true;
}

void PhysicsWorld2D::addBody(RigidBody2D& rb) {
    if (rb.physicsHandle_.valid()) return;
    impl_->addBody(rb);
}

void PhysicsWorld2D::fixedStep() {
    Impl& m = *impl_;
    {
        // The inner scope ends this timer before the next one starts, keeping the two timings
        // apart.
        debug::ScopedTimer timer("rigid bodies: step");
        m.stepBodies(Time::fixedDeltaTime());
    }
    debug::ScopedTimer timer("rigid bodies: triggers and contacts");
    m.triggerPass();
    // Box2D forbids creating or destroying bodies during its step, so callbacks that may do so run
    // only after it.
    m.deliverCollisions();
}

void PhysicsWorld2D::componentDestroyed(Component& c) {
    Impl& m = *impl_;
    // Components die without destroy() only when the whole scene goes: nothing is delivered then,
    // and the Box2D world goes with this system.
    if (!c.destroyPending()) m.tearingDown = true;
    // The casts need c to be whole still: once the derived destructor has run they would give
    // null.
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        // A collider that was never registered has no entry to remove. Exits are delivered only
        // for a real destroy(), not while the scene is torn down.
        if (m.colliders.contains(col->physicsHandle_)) m.removeCollider(col->physicsHandle_, !m.tearingDown);
    } else if (auto* rb = dynamic_cast<RigidBody2D*>(&c)) {
        m.removeBody(*rb);
    }
}

void PhysicsWorld2D::objectActivityChanged(SceneObject&, bool) {
    // Colliders and bodies hear of it through onEnable / onDisable; the next step acts on it.
}

bool PhysicsWorld2D::touching(const Collider& a, const Collider& b) const {
    if (!a.physicsHandle_.valid() || !b.physicsHandle_.valid() || &a == &b) return false;
    // A pair with a trigger is looked up in the trigger pass's list, so the answer dates from the
    // last pass; two solid colliders are answered by the Box2D side.
    if (a.isTrigger() || b.isTrigger()) return impl_->pairListed(a.instanceId(), b.instanceId());
    return impl_->solidTouching(a.physicsHandle_, b.physicsHandle_);
}

std::vector<Collider*> PhysicsWorld2D::overlapPointAll(Vec2 worldPoint) const {
    std::vector<Collider*> hits;
    for (const Impl::ColliderEntry& e : impl_->colliders) {
        // Objects waiting to be destroyed, or under a parent that is, already count as gone.
        if (!e.collider || !e.collider->isActiveAndEnabled() || physics2d_detail::chainPendingDestroy(*e.object))
            continue;
        if (e.collider->overlapPoint(worldPoint)) hits.push_back(e.collider);
    }
    // Table order need not be creation order; instance ids are, so sorting by them gives a stable
    // result.
    std::sort(hits.begin(), hits.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return hits;
}

Collider* PhysicsWorld2D::overlapPoint(Vec2 worldPoint) const {
    auto hits = overlapPointAll(worldPoint);
    // The hits are sorted, so the front one is the collider created first.
    return hits.empty() ? nullptr : hits.front();
}

size_t PhysicsWorld2D::triggerPairCount() const { return impl_->pairs.size(); }

void PhysicsWorld2D::setHoldIdleBodies(bool on) { impl_->holdIdle = on; }

size_t PhysicsWorld2D::heldIdleBodyCount() const {
    size_t n = 0;
    // The condition is a bool and adds 0 or 1.
    for (const Impl::BodyEntry& e : impl_->bodies) n += e.rb && e.rb->idle_.held;
    return n;
}

}  // namespace slime
