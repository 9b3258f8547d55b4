// The physics world's side facing Box2D: bodies and fixtures from our components, scripts' changes
// pushed before each step, poses pulled back after it, solid contacts recorded and delivered.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/physics2d/collision.h"
#include "platform/physics2d/convex_decomposition.h"
#include "platform/physics2d/physics_world_2d_impl.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

using namespace physics2d_detail;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// The transform's world pose for Box2D; false when it is not finite (Box2D must never see that).
bool finitePose(const Transform& t, b2Vec2& p, float& angle) {
    p = toB2(Vec2(t.position()));
    angle = t.rotation() * kDeg2Rad;
    return p.IsValid() && std::isfinite(angle);
}

// Bit for bit, so a NaN in broken data compares equal to itself and is not rebuilt every step.
template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
bool sameFloats(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
}

class ContactRecorder final : public b2ContactListener {
public:
    explicit ContactRecorder(PhysicsWorld2D::Impl& impl) : impl_(impl) {}
    // Only recorded here: physics must not change inside Box2D's callbacks.
    void BeginContact(b2Contact* contact) override { impl_.recordBegin(contact); }

private:
    PhysicsWorld2D::Impl& impl_;
};

// Whether Box2D's step would do nothing to the body but time its sleep: a kinematic body without
// shapes or joints (so in no contact and no island but its own), standing exactly still, whose
// integration and transform update, done here as Box2D does them, leave its pose bit for bit (they
// would turn a -0 into +0).
bool idleInStep(b2Body& b, float dt) {
    if (b.GetType() != b2_kinematicBody || b.GetFixtureList() || b.GetJointList()) return false;
    if (!same(b.GetLinearVelocity(), b2Vec2(0, 0)) || !same(b.GetAngularVelocity(), 0.f)) return false;
    b2Vec2 c = b.GetWorldCenter() + dt * b.GetLinearVelocity();
    float a = b.GetAngle() + dt * b.GetAngularVelocity();
    b2Vec2 p = c - b2Mul(b.GetTransform().q, b.GetLocalCenter());
    return same(c, b.GetWorldCenter()) && same(a, b.GetAngle()) && same(p, b.GetPosition());
}

// After a Box2D step, for a body it stepped: whether Box2D's own sleep timer is surely zero now
// (asleep, or moving too fast to count as resting; the margin keeps rounding out of the answer).
// `before`: what was known before the step.
bool box2dTimerZeroAfterStep(const b2Body& b, bool allowSleep, bool before) {
    if (!b.IsAwake()) return true;
    if (!allowSleep || !b.IsEnabled() || b.GetType() == b2_staticBody) return before;  // not timed
    b2Vec2 v = b.GetLinearVelocity();
    float lin = 2 * b2_linearSleepTolerance, ang = 2 * b2_angularSleepTolerance;
    return !b.IsSleepingAllowed() || std::abs(v.x) > lin || std::abs(v.y) > lin ||
           std::abs(b.GetAngularVelocity()) > ang;
}

}  // namespace

PhysicsWorld2D::Impl::Impl(Scene& s)
    : scene(s),
      world(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      recorder(std::make_unique<ContactRecorder>(*this)) {
    world->SetContactListener(recorder.get());
}

PhysicsWorld2D::Impl::~Impl() = default;

// ---- registration -----------------------------------------------------------------------------

SlotHandle PhysicsWorld2D::Impl::addCollider(Collider& c) {
    Handle h = colliders.emplace();
    ColliderEntry& e = *colliders.get(h);
    e.collider = &c;
    e.id = c.instanceId();
    e.object = &c.gameObject();
    if (auto* rb = e.object->getComponent<RigidBody2D>(); rb && rb->body_) e.rb = rb;
    return h;
}

void PhysicsWorld2D::Impl::destroyFixtures(ColliderEntry& e) {
    if (e.attachedTo)
        for (b2Fixture* f : e.fixtures) e.attachedTo->DestroyFixture(f);
    e.fixtures.clear();
    if (e.rb && e.attachedTo && e.rb->body_ == e.attachedTo) e.rb->appliedMass_ = -2;  // mass came from the shapes
    e.attachedTo = nullptr;
}

void PhysicsWorld2D::Impl::removeCollider(Handle h, bool deliverExits) {
    endPairsOf(colliders.get(h)->id, deliverExits);
    ColliderEntry& entry = *colliders.get(h);
    if (!tearingDown) {
        destroyFixtures(entry);
        if (entry.staticBody) world->DestroyBody(entry.staticBody);
    }
    if (entry.collider) entry.collider->physicsHandle_ = {};
    colliders.erase(h);
}

void PhysicsWorld2D::Impl::addBody(RigidBody2D& rb) {
    Handle h = bodies.emplace();
    BodyEntry& e = *bodies.get(h);
    e.rb = &rb;
    Transform& t = rb.transform();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    if (!finitePose(t, def.position, def.angle)) {
        // Nowhere sane to start from: the body waits, switched off, until it is moved somewhere finite.
        def.position = {0, 0};
        def.angle = 0;
        rb.poseBroken_ = true;
        log::warning("rigid body on '" + rb.gameObject().path() +
                     "': transform is not finite; the body takes part in nothing until it is moved somewhere finite");
    }
    e.body = world->CreateBody(&def);
    e.pushedVersion = t.worldVersion();
    e.pulledPosition = def.position;
    e.pulledAngle = def.angle;
    rb.body_ = e.body;
    rb.physicsHandle_ = h;
    rb.idle_ = {};  // a new body: awake, its timer at zero
    rb.appliedMass_ = -2;
    rb.pushSettings();
    if (rb.bodyType_ != RigidbodyType2D::Static) {
        e.body->SetLinearVelocity(toB2(rb.pendingVelocity_));
        if (!rb.fixedAngle_) e.body->SetAngularVelocity(rb.pendingAngularVelocity_ * kDeg2Rad);
    }
    // Colliders already on the object move from their static bodies onto this one.
    for (ColliderEntry& c : colliders)
        if (c.collider && c.object == &rb.gameObject() && !c.rb) {
            destroyFixtures(c);
            if (c.staticBody) world->DestroyBody(c.staticBody);
            c.staticBody = nullptr;
            c.rb = &rb;
            c.built = false;
        }
}

void PhysicsWorld2D::Impl::removeBody(RigidBody2D& rb) {
    BodyEntry* e = bodies.get(rb.physicsHandle_);
    if (!e) return;
    if (!tearingDown) {
        for (ColliderEntry& c : colliders)
            if (c.collider && c.rb == &rb) {
                destroyFixtures(c);
                c.rb = nullptr;
                c.built = false;  // back onto a static body in the next step
            }
        world->DestroyBody(e->body);
    }
    rb.body_ = nullptr;
    bodies.erase(rb.physicsHandle_);
    rb.physicsHandle_ = {};
}

// ---- before the step: scripts' changes go to Box2D ----------------------------------------

// Wakes dynamic bodies around a static shape that moved or changed, so nothing sleeps in the
// air where it used to stand.
void PhysicsWorld2D::Impl::wakeAround(b2Body* body) {
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    struct Waker : b2QueryCallback {
        bool ReportFixture(b2Fixture* f) override {
            if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
            return true;
        }
    } waker;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world->QueryAABB(&waker, f->GetAABB(i));
}

void PhysicsWorld2D::Impl::buildFixtures(ColliderEntry& e, b2Body* target) {
    e.attachedTo = target;
    if (!e.live || e.trigger) return;
    Collider& c = *e.collider;
    const Transform& t = c.transform();
    // Body frame = the object's world pose; shapes carry the world scale.
    Affine2D m = t.localToWorld();
    float rot = t.rotation();
    auto toBody = [&](Vec2 local) { return mathf::rotate(m.applyVector(local), -rot); };
    b2FixtureDef def;
    def.density = 1;
    // Materials made by scripts skip the file checks: keep Box2D's mixing rules in range.
    def.friction = std::isfinite(e.friction) ? std::max(e.friction, 0.f) : PhysicsMaterial::defaultMaterial()->friction;
    def.restitution = std::isfinite(e.bounciness) ? std::clamp(e.bounciness, 0.f, 1.f) : 0.f;
    def.userData.pointer = uintptr_t(c.physicsHandle_.index) + 1;  // 0: a fixture that is not ours
    if (e.kind == Collider::Kind::Circle) {
        float r = static_cast<CircleCollider&>(c).worldRadius();
        b2CircleShape shape;
        shape.m_p = toB2(toBody(e.offset));
        shape.m_radius = r;
        // Box2D cannot take a dot, an endless circle or one centred nowhere.
        if (!(r > b2_linearSlop) || !std::isfinite(r) || !shape.m_p.IsValid()) return;
        def.shape = &shape;
        e.fixtures.push_back(target->CreateFixture(&def));
        return;
    }
    c.localOutline(scratchOutline);
    for (Vec2& p : scratchOutline) p = toBody(p);
    ConvexDecomposition split = decomposeConvex(scratchOutline, b2_maxPolygonVertices, b2_linearSlop);
    if (!split.complete && !e.warnedSplit && e.kind == Collider::Kind::Polygon) {
        e.warnedSplit = true;
        log::warning("polygon collider on '" + c.gameObject().path() +
                     "': the outline crosses itself or has parts thinner than " + std::to_string(b2_linearSlop) +
                     " units; those parts are not solid (fix the points)");
    }
    for (const auto& piece : split.pieces) {
        b2Vec2 v[b2_maxPolygonVertices];
        int n = int(std::min<size_t>(piece.size(), b2_maxPolygonVertices));
        for (int i = 0; i < n; ++i) v[i] = toB2(piece[size_t(i)]);
        b2PolygonShape shape;
        shape.Set(v, n);
        def.shape = &shape;
        e.fixtures.push_back(target->CreateFixture(&def));
    }
}

b2Body* PhysicsWorld2D::Impl::staticBodyFor(ColliderEntry& e) {
    if (!e.staticBody) {
        const Transform& t = e.collider->transform();
        b2BodyDef def;
        def.type = b2_staticBody;
        if (!finitePose(t, def.position, def.angle)) {
            def.position = {0, 0};  // no fixtures go on it until the pose is sane (syncColliders)
            def.angle = 0;
        }
        e.staticBody = world->CreateBody(&def);
        e.pushedVersion = t.worldVersion();
    }
    return e.staticBody;
}

// A transform moved by a script teleports the body; a broken pose keeps the last one.
void PhysicsWorld2D::Impl::syncBodyPose(BodyEntry& e) {
    RigidBody2D& rb = *e.rb;
    Transform& t = rb.transform();
    uint64_t version = t.worldVersion();
    if (version == e.pushedVersion) return;
    b2Vec2 p;
    float a;
    if (!finitePose(t, p, a) && !rb.poseBroken_) {
        // A script wrote a broken pose: keep the body where it was and say so.
        log::warning("rigid body on '" + rb.gameObject().path() +
                     "': transform is not finite; the body stays at its last pose");
        b2Vec2 at = e.body->GetPosition();
        float z = t.position().z;
        t.setPosition({at.x, at.y, std::isfinite(z) ? z : 0.f});
        t.setRotation(e.body->GetAngle() * kRad2Deg);
        if (!finitePose(t, p, a)) {  // a parent's pose is broken: nothing to keep
            rb.poseBroken_ = true;
            log::warning("rigid body on '" + rb.gameObject().path() +
                         "': the body takes part in nothing until it is moved somewhere finite");
        }
        version = t.worldVersion();
    }
    if (finitePose(t, p, a)) {
        rb.poseBroken_ = false;
        e.body->SetTransform(p, a);
        if (e.body->GetType() != b2_staticBody) rb.wakeUp();
        e.pulledPosition = p;
        e.pulledAngle = a;
    }
    e.pushedVersion = version;
}

// movePosition / moveRotation: helper velocities for this step, dropped again after it.
void PhysicsWorld2D::Impl::syncBodyMoves(BodyEntry& e, float dt) {
    RigidBody2D& rb = *e.rb;
    e.restoreLinear = e.restoreAngular = false;
    bool canMove = e.body->GetType() != b2_staticBody && e.body->IsEnabled() && dt > 0;
    if (rb.movePending_ && canMove) {
        b2Vec2 delta = toB2(rb.moveTarget_) - e.body->GetPosition();
        if (delta.Length() < 0.9f * b2_maxTranslation) {
            // Sweep to the target within this step, then drop the helper velocity again.
            e.savedLinear = e.body->GetLinearVelocity();
            e.restoreLinear = true;
            e.body->SetLinearVelocity(1.f / dt * delta);
        } else {
            // Box2D caps the travel of one step (b2_maxTranslation): farther moves jump.
            e.body->SetTransform(toB2(rb.moveTarget_), e.body->GetAngle());
            rb.wakeUp();
        }
    }
    if (rb.rotatePending_ && canMove && !rb.fixedAngle_) {
        e.savedAngular = e.body->GetAngularVelocity();
        e.restoreAngular = true;
        e.body->SetAngularVelocity((rb.rotateTarget_ * kDeg2Rad - e.body->GetAngle()) / dt);
    }
    rb.movePending_ = rb.rotatePending_ = false;
}

void PhysicsWorld2D::Impl::syncBodies(float dt) {
    for (BodyEntry& e : bodies) {
        if (!e.rb) continue;
        RigidBody2D& rb = *e.rb;
        syncBodyPose(e);
        rb.syncSettings();  // after the pose: a broken one switches the body off
        if (rb.poseBroken_) {
            rb.movePending_ = rb.rotatePending_ = false;
            continue;
        }
        syncBodyMoves(e, dt);
    }
}

// What a collider's fixtures are built from, as of this step.
struct PhysicsWorld2D::Impl::BuildInputs {
    RigidBody2D* rb;  // a registered body on the same object
    bool live;
    Vec2 scale;
    const PhysicsMaterial* material;
    b2Body* target;  // the body the fixtures go on (null for a static collider without one yet)
    bool sane;
};

PhysicsWorld2D::Impl::BuildInputs PhysicsWorld2D::Impl::buildInputs(ColliderEntry& e) const {
    Collider& c = *e.collider;
    BuildInputs in;
    in.rb = e.rb && e.rb->body_ ? e.rb : nullptr;
    in.live = c.isActiveAndEnabled() && !chainPendingDestroy(*e.object) && (!in.rb || in.rb->participates());
    Vec3 s3 = c.transform().lossyScale();
    in.scale = {s3.x, s3.y};
    in.material = &c.material();
    in.target = in.rb ? in.rb->body_ : nullptr;
    b2Vec2 p;
    float a;
    in.sane = in.rb || finitePose(c.transform(), p, a);  // a body's pose is checked in syncBodies
    return in;
}

bool PhysicsWorld2D::Impl::builtFrom(const ColliderEntry& e, const BuildInputs& in) const {
    const Collider& c = *e.collider;
    const PhysicsMaterial& mat = *in.material;
    bool unchanged = e.built && e.kind == c.kind() && e.trigger == c.isTrigger() && e.live == in.live &&
                     e.sane == in.sane && same(e.offset, c.offset()) && same(e.scale, in.scale) &&
                     same(e.friction, mat.friction) && same(e.bounciness, mat.bounciness) &&
                     (in.rb ? e.builtOn == in.target : e.builtOn == e.staticBody);
    if (!unchanged) return false;
    switch (c.kind()) {
        case Collider::Kind::Polygon: return sameFloats(e.points, static_cast<const PolygonCollider&>(c).points());
        case Collider::Kind::Box: return same(e.size, static_cast<const BoxCollider&>(c).size());
        case Collider::Kind::Circle: return same(e.radius, static_cast<const CircleCollider&>(c).radius());
    }
    return true;
}

void PhysicsWorld2D::Impl::rebuildCollider(ColliderEntry& e, BuildInputs& in) {
    Collider& c = *e.collider;
    RigidBody2D* rb = in.rb;
    bool hadFixtures = !e.fixtures.empty();
    destroyFixtures(e);
    e.built = true;
    e.kind = c.kind();
    e.trigger = c.isTrigger();
    e.live = in.live;
    if (!in.sane && e.sane && in.live && !e.trigger)
        log::warning("collider on '" + c.gameObject().path() +
                     "': transform is not finite; it is not solid until it is moved somewhere finite");
    e.sane = in.sane;
    e.offset = c.offset();
    e.scale = in.scale;
    e.friction = in.material->friction;
    e.bounciness = in.material->bounciness;
    if (e.kind == Collider::Kind::Polygon) e.points = static_cast<PolygonCollider&>(c).points();
    if (e.kind == Collider::Kind::Box) e.size = static_cast<BoxCollider&>(c).size();
    if (e.kind == Collider::Kind::Circle) e.radius = static_cast<CircleCollider&>(c).radius();
    bool solid = in.live && !e.trigger && in.sane;
    if (!rb && solid) in.target = staticBodyFor(e);
    e.builtOn = rb ? in.target : e.staticBody;
    if (in.target && solid) {
        if (!rb) syncStaticPose(e);
        buildFixtures(e, in.target);
        if (rb) {
            rb->appliedMass_ = -2;  // new shapes reset the mass: apply an explicit one again
            rb->pushSettings();
        }
    }
    if (!rb && e.staticBody && (hadFixtures || !e.fixtures.empty())) wakeAround(e.staticBody);
    e.shapeDirty = true;
}

void PhysicsWorld2D::Impl::syncColliders() {
    for (ColliderEntry& e : colliders) {
        if (!e.collider) continue;
        BuildInputs in = buildInputs(e);
        e.moving = in.live && in.rb && in.rb->bodyType_ != RigidbodyType2D::Static;
        if (!builtFrom(e, in))
            rebuildCollider(e, in);
        else if (!in.rb && e.staticBody)
            syncStaticPose(e);
    }
}

void PhysicsWorld2D::Impl::syncStaticPose(ColliderEntry& e) {
    const Transform& t = e.collider->transform();
    uint64_t version = t.worldVersion();
    if (version == e.pushedVersion) return;
    e.pushedVersion = version;
    b2Vec2 p = toB2(Vec2(t.position()));
    float a = t.rotation() * kDeg2Rad;
    if (!p.IsValid() || !std::isfinite(a)) return;
    e.staticBody->SetTransform(p, a);
    wakeAround(e.staticBody);
}

// ---- the step -----------------------------------------------------------------------------------

void PhysicsWorld2D::Impl::stepBodies(float dt) {
    syncBodies(dt);
    syncColliders();
    world->SetGravity(toB2(PhysicsWorld2D::gravity()));
    begins.clear();
    if (dt > 0) {
        holdIdleBodies(dt);
        world->Step(dt, kVelocityIterations, kPositionIterations);
    }
    pullPoses(dt > 0);
}

// A body Box2D cannot tell from one it does not simulate stays out of its step: Box2D has it
// asleep, and its sleep is timed here by Box2D's own rules and arithmetic (the timer sums the step
// while the body is awake and enabled and resting counts; at b2_timeToSleep it sleeps; any wake
// restarts it; Box2D's awake flag on a held body is such a wake). A body is taken in only while
// Box2D's private timer is known to be zero, so its sleep carries on exactly. Handed back awake with
// time on our timer (it gained a shape or joint, or a velocity of -0, without a wake; or holding was
// switched off), Box2D restarts the timer: the one transition that cannot be exact, as that timer
// cannot be set.
void PhysicsWorld2D::Impl::holdIdleBodies(float dt) {
    bool allowSleep = world->GetAllowSleeping();
    for (BodyEntry& e : bodies) {
        if (!e.rb) continue;
        RigidBody2D::IdleHold& h = e.rb->idle_;
        b2Body& b = *e.body;
        bool idle = holdIdle && idleInStep(b, dt);
        if (!h.held) {
            if (!idle || (b.IsAwake() && !h.box2dTimerZero)) continue;  // asleep: zero
            h.held = true;
            h.awake = false;
            h.sleepTime = 0;
        }
        bool woken = b.IsAwake();
        if (!idle) {
            h.held = false;
            if (h.awake && !woken) b.SetAwake(true);
            h.box2dTimerZero = true;
            continue;
        }
        if (woken) {
            h.awake = true;
            h.sleepTime = 0;
            b.SetAwake(false);  // velocities and forces are zero already
        }
        if (!h.awake || !b.IsEnabled() || !allowSleep) continue;
        if (!b.IsSleepingAllowed()) {
            h.sleepTime = 0;
            continue;
        }
        h.sleepTime += dt;
        if (h.sleepTime >= b2_timeToSleep) {
            h.awake = false;
            h.sleepTime = 0;
        }
    }
}

void PhysicsWorld2D::Impl::pullPoses(bool stepped) {
    bool allowSleep = world->GetAllowSleeping();
    for (BodyEntry& e : bodies) {
        if (!e.rb) continue;
        RigidBody2D::IdleHold& h = e.rb->idle_;
        if (stepped && !h.held) h.box2dTimerZero = box2dTimerZeroAfterStep(*e.body, allowSleep, h.box2dTimerZero);
        if (e.restoreLinear) e.body->SetLinearVelocity(e.savedLinear);
        if (e.restoreAngular) e.body->SetAngularVelocity(e.savedAngular);
        if (e.body->GetType() == b2_staticBody || !e.body->IsEnabled()) continue;
        b2Vec2 p = e.body->GetPosition();
        float a = e.body->GetAngle();
        if (p == e.pulledPosition && a == e.pulledAngle) continue;
        Transform& t = e.rb->transform();
        t.setPosition({p.x, p.y, t.position().z});
        if (a != e.pulledAngle) t.setRotation(a * kRad2Deg);
        e.pulledPosition = p;
        e.pulledAngle = a;
        e.pushedVersion = t.worldVersion();
    }
}

// ---- solid contacts -----------------------------------------------------------------------------

namespace {
SlotHandle colliderOf(const SlotMap<PhysicsWorld2D::Impl::ColliderEntry>& table, b2Fixture* f) {
    uintptr_t data = f->GetUserData().pointer;
    return data ? table.handleAt(uint32_t(data - 1)) : SlotHandle{};
}
}  // namespace

void PhysicsWorld2D::Impl::recordBegin(b2Contact* contact) {
    Handle a = colliderOf(colliders, contact->GetFixtureA()), b = colliderOf(colliders, contact->GetFixtureB());
    if (!a.valid() || !b.valid()) return;
    BeginContact r{};
    r.a = a;
    r.b = b;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    r.normal = wm.normal;
    r.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < r.pointCount; ++i) r.points[i] = wm.points[i];
    b2Vec2 at = r.pointCount > 0 ? wm.points[0] : contact->GetFixtureA()->GetBody()->GetWorldCenter();
    r.velocityA = contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(at);
    r.velocityB = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(at);
    begins.push_back(r);
}

void PhysicsWorld2D::Impl::deliverCollisions() {
    auto bodyOf = [](const ColliderEntry& e) { return e.rb && e.rb->body_ ? e.rb : nullptr; };
    delivering.swap(begins);
    begins.clear();
    for (const BeginContact& r : delivering) {
        for (int side = 0; side < 2; ++side) {
            if (!stillThere(r.a) || !stillThere(r.b)) break;
            const ColliderEntry& self = *colliders.get(side == 0 ? r.a : r.b);
            const ColliderEntry& other = *colliders.get(side == 0 ? r.b : r.a);
            Collision col;
            col.collider = other.collider;
            col.otherCollider = self.collider;
            col.rigidbody = bodyOf(other);
            b2Vec2 vSelf = side == 0 ? r.velocityA : r.velocityB, vOther = side == 0 ? r.velocityB : r.velocityA;
            col.relativeVelocity = fromB2(vOther - vSelf);
            Vec2 n = side == 0 ? -fromB2(r.normal) : fromB2(r.normal);  // from the other towards this one
            for (int i = 0; i < r.pointCount; ++i) col.contacts.push_back({fromB2(r.points[i]), n});
            Collider* selfCollider = self.collider;
            forEachReceiver(*selfCollider, [&](Component& c) { c.onCollisionEnter(col); });
        }
    }
    delivering.clear();
}

bool PhysicsWorld2D::Impl::solidTouching(Handle ha, Handle hb) const {
    const ColliderEntry& a = *colliders.get(ha);
    if (!a.attachedTo || a.fixtures.empty()) return false;
    for (b2ContactEdge* ce = a.attachedTo->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching()) continue;
        Handle fa = colliderOf(colliders, c->GetFixtureA()), fb = colliderOf(colliders, c->GetFixtureB());
        if ((fa == ha && fb == hb) || (fa == hb && fb == ha)) return true;
    }
    return false;
}

}  // namespace slime
