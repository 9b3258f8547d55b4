#include "platform/physics2d/physics_world_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/log.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/collision.h"
#include "platform/physics2d/convex_decomposition.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/physics2d/shape_overlap.h"
#include "platform/debug/debug_draw.h"
#include "platform/core/time.h"

namespace slime {
namespace {

Vec2 globalGravity{0, -9.81f};

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// Pair key: the lower creation id in the high half, so sorting keys sorts by (first, second).
inline uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// An object being destroyed (or under one) counts as gone for physics callbacks.
bool chainPendingDestroy(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}

bool receives(const Component& c) { return c.isActiveAndEnabled() && !chainPendingDestroy(c.gameObject()); }

// The transform's world pose for Box2D; false when it is not finite (Box2D must never see that).
bool finitePose(const Transform& t, b2Vec2& p, float& angle) {
    p = toB2(Vec2(t.position()));
    angle = t.rotation() * kDeg2Rad;
    return p.IsValid() && std::isfinite(angle);
}

}  // namespace

// ---- the world's tables -------------------------------------------------------------------------

struct PhysicsWorld2D::Impl {
    struct ColliderEntry {
        Collider* collider = nullptr;  // null: free slot
        uint32_t id = 0;               // the collider's instance id: its creation order
        SceneObject* object = nullptr;
        RigidBody2D* rb = nullptr;  // registered rigid body on the same object
        b2Body* staticBody = nullptr;
        b2Body* attachedTo = nullptr;  // body holding the fixtures
        std::vector<b2Fixture*> fixtures;
        uint64_t pushedVersion = 0;  // transform version the static body was placed at

        // What the fixtures and the trigger shape were built from.
        bool built = false;
        Collider::Kind kind = Collider::Kind::Box;
        bool trigger = false, live = false;
        bool sane = true;  // the transform's pose was finite (static colliders)
        Vec2 offset{}, size{}, scale{};
        float radius = 0, friction = 0, bounciness = 0;
        std::vector<Vec2> points;
        b2Body* builtOn = nullptr;
        bool warnedSplit = false;

        // Trigger pass state.
        bool moving = false;       // on a rigid body that takes part and is not static
        bool interrupted = false;  // stopped being active and enabled since the last pass
        bool shapeDirty = true;
        uint64_t shapeVersion = 0;
        std::vector<Vec2> worldPoints;
        WorldShape shape;
        int proxy = -1;
        Vec2 proxyCenter{};
    };

    struct BodyEntry {
        RigidBody2D* rb = nullptr;
        b2Body* body = nullptr;
        uint64_t pushedVersion = 0;
        b2Vec2 pulledPosition{0, 0};
        float pulledAngle = 0;
        bool restoreLinear = false, restoreAngular = false;
        b2Vec2 savedLinear{0, 0};
        float savedAngular = 0;
    };

    struct Pair {
        uint64_t key;
        int slotA, slotB;  // slotA holds the collider created first
        bool operator<(const Pair& o) const { return key < o.key; }
    };

    enum class Event : unsigned char { Enter, Stay, Exit };
    struct TriggerEvent {
        Event kind;
        Pair pair;
        uint32_t idA, idB;
    };

    struct BeginContact {
        int slotA, slotB;
        uint32_t idA, idB;
        b2Vec2 normal;  // from A towards B
        b2Vec2 points[b2_maxManifoldPoints];
        int pointCount;
        b2Vec2 velocityA, velocityB;  // at the first contact point
    };

    class ContactRecorder final : public b2ContactListener {
    public:
        explicit ContactRecorder(Impl& impl) : impl_(impl) {}
        // Only recorded here: physics must not change inside Box2D's callbacks.
        void BeginContact(b2Contact* contact) override { impl_.recordBegin(contact); }

    private:
        Impl& impl_;
    };

    struct TreeQuery {
        Impl* impl;
        int slot;
        bool QueryCallback(int32 proxyId) {
            impl->considerPair(slot, int(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxyId))));
            return true;
        }
    };

    Scene& scene;
    b2World world{b2Vec2(0, -9.81f)};
    ContactRecorder recorder{*this};
    b2DynamicTree tree;
    std::vector<ColliderEntry> colliders;
    std::vector<int> freeColliderSlots;
    std::vector<BodyEntry> bodies;
    std::vector<int> freeBodySlots;
    std::vector<Pair> pairs, newPairs;  // sorted by key
    std::vector<TriggerEvent> events;
    std::vector<BeginContact> begins, delivering;
    std::vector<std::shared_ptr<detail::LifeToken>> receivers;
    std::vector<Vec2> scratchOutline;
    bool tearingDown = false;

    explicit Impl(Scene& s) : scene(s) { world.SetContactListener(&recorder); }

    // ---- registration ---------------------------------------------------------------------

    int addCollider(Collider& c) {
        int slot;
        if (!freeColliderSlots.empty()) {
            slot = freeColliderSlots.back();
            freeColliderSlots.pop_back();
        } else {
            slot = int(colliders.size());
            colliders.emplace_back();
        }
        ColliderEntry& e = colliders[size_t(slot)];
        e = ColliderEntry{};
        e.collider = &c;
        e.id = c.instanceId();
        e.object = &c.gameObject();
        if (auto* rb = e.object->getComponent<RigidBody2D>(); rb && rb->body_) e.rb = rb;
        return slot;
    }

    void destroyFixtures(ColliderEntry& e) {
        if (e.attachedTo)
            for (b2Fixture* f : e.fixtures) e.attachedTo->DestroyFixture(f);
        e.fixtures.clear();
        if (e.rb && e.attachedTo && e.rb->body_ == e.attachedTo) e.rb->appliedMass_ = -2;  // mass came from the shapes
        e.attachedTo = nullptr;
    }

    void removeCollider(int slot, bool deliverExits) {
        ColliderEntry& e = colliders[size_t(slot)];
        uint32_t id = e.id;
        if (deliverExits) {
            // Its pairs end now, while the collider still exists; exactly once, in pair order.
            std::vector<Pair> ending;
            for (const Pair& p : pairs)
                if (uint32_t(p.key >> 32) == id || uint32_t(p.key) == id) ending.push_back(p);
            std::erase_if(pairs, [id](const Pair& p) { return uint32_t(p.key >> 32) == id || uint32_t(p.key) == id; });
            for (const Pair& p : ending) {
                ColliderEntry& a = colliders[size_t(p.slotA)];
                ColliderEntry& b = colliders[size_t(p.slotB)];
                if (a.collider && b.collider) deliverTrigger(Event::Exit, *a.collider, *b.collider);
            }
        } else {
            std::erase_if(pairs, [id](const Pair& p) { return uint32_t(p.key >> 32) == id || uint32_t(p.key) == id; });
        }
        ColliderEntry& entry = colliders[size_t(slot)];  // deliveries may have grown the table
        if (!tearingDown) {
            destroyFixtures(entry);
            if (entry.staticBody) world.DestroyBody(entry.staticBody);
            if (entry.proxy >= 0) tree.DestroyProxy(entry.proxy);
        }
        if (entry.collider) entry.collider->physicsSlot_ = -1;
        entry = ColliderEntry{};
        freeColliderSlots.push_back(slot);
    }

    int addBody(RigidBody2D& rb) {
        int slot;
        if (!freeBodySlots.empty()) {
            slot = freeBodySlots.back();
            freeBodySlots.pop_back();
        } else {
            slot = int(bodies.size());
            bodies.emplace_back();
        }
        BodyEntry& e = bodies[size_t(slot)];
        e = BodyEntry{};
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
        e.body = world.CreateBody(&def);
        e.pushedVersion = t.worldVersion();
        e.pulledPosition = def.position;
        e.pulledAngle = def.angle;
        rb.body_ = e.body;
        rb.physicsSlot_ = slot;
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
                if (c.staticBody) world.DestroyBody(c.staticBody);
                c.staticBody = nullptr;
                c.rb = &rb;
                c.built = false;
            }
        return slot;
    }

    void removeBody(RigidBody2D& rb) {
        int slot = rb.physicsSlot_;
        if (slot < 0) return;
        if (!tearingDown) {
            for (ColliderEntry& c : colliders)
                if (c.collider && c.rb == &rb) {
                    destroyFixtures(c);
                    c.rb = nullptr;
                    c.built = false;  // back onto a static body in the next step
                }
            world.DestroyBody(bodies[size_t(slot)].body);
        }
        rb.body_ = nullptr;
        rb.physicsSlot_ = -1;
        bodies[size_t(slot)] = BodyEntry{};
        freeBodySlots.push_back(slot);
    }

    // ---- before the step: scripts' changes go to Box2D -----------------------------------

    // Bit for bit, so a NaN in broken data compares equal to itself and is not rebuilt every step.
    template <class T>
    static bool same(const T& a, const T& b) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
    static bool sameFloats(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec2)) == 0);
    }

    // Wakes dynamic bodies around a static shape that moved or changed, so nothing sleeps in the
    // air where it used to stand.
    void wakeAround(b2Body* body) {
        for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
        struct Waker : b2QueryCallback {
            bool ReportFixture(b2Fixture* f) override {
                if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
                return true;
            }
        } waker;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) world.QueryAABB(&waker, f->GetAABB(i));
    }

    void buildFixtures(ColliderEntry& e, b2Body* target) {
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
        def.userData.pointer = uintptr_t(e.collider->physicsSlot_ + 1);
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
                         "': the outline crosses itself or has parts thinner than " +
                         std::to_string(b2_linearSlop) + " units; those parts are not solid (fix the points)");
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

    b2Body* staticBodyFor(ColliderEntry& e) {
        if (!e.staticBody) {
            const Transform& t = e.collider->transform();
            b2BodyDef def;
            def.type = b2_staticBody;
            if (!finitePose(t, def.position, def.angle)) {
                def.position = {0, 0};  // no fixtures go on it until the pose is sane (syncColliders)
                def.angle = 0;
            }
            e.staticBody = world.CreateBody(&def);
            e.pushedVersion = t.worldVersion();
        }
        return e.staticBody;
    }

    void syncBodies(float dt) {
        for (BodyEntry& e : bodies) {
            if (!e.rb) continue;
            RigidBody2D& rb = *e.rb;
            Transform& t = rb.transform();
            uint64_t version = t.worldVersion();
            if (version != e.pushedVersion) {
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
                    if (e.body->GetType() != b2_staticBody) e.body->SetAwake(true);
                    e.pulledPosition = p;
                    e.pulledAngle = a;
                }
                e.pushedVersion = version;
            }
            rb.syncSettings();  // after the pose: a broken one switches the body off
            if (rb.poseBroken_) {
                rb.movePending_ = rb.rotatePending_ = false;
                continue;
            }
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
                    e.body->SetAwake(true);
                }
            }
            if (rb.rotatePending_ && canMove && !rb.fixedAngle_) {
                e.savedAngular = e.body->GetAngularVelocity();
                e.restoreAngular = true;
                e.body->SetAngularVelocity((rb.rotateTarget_ * kDeg2Rad - e.body->GetAngle()) / dt);
            }
            rb.movePending_ = rb.rotatePending_ = false;
        }
    }

    void syncColliders() {
        for (size_t slot = 0; slot < colliders.size(); ++slot) {
            ColliderEntry& e = colliders[slot];
            if (!e.collider) continue;
            Collider& c = *e.collider;
            RigidBody2D* rb = e.rb && e.rb->body_ ? e.rb : nullptr;
            bool live = c.isActiveAndEnabled() && !chainPendingDestroy(*e.object) && (!rb || rb->participates());
            e.moving = live && rb && rb->bodyType_ != RigidbodyType2D::Static;
            Vec3 s3 = c.transform().lossyScale();
            Vec2 scale{s3.x, s3.y};
            const PhysicsMaterial& mat = c.material();
            b2Body* target = rb ? static_cast<b2Body*>(rb->body_) : nullptr;
            b2Vec2 p;
            float a;
            bool sane = rb || finitePose(c.transform(), p, a);  // a body's pose is checked in syncBodies

            bool unchanged = e.built && e.kind == c.kind() && e.trigger == c.isTrigger() && e.live == live &&
                             e.sane == sane && same(e.offset, c.offset()) && same(e.scale, scale) &&
                             same(e.friction, mat.friction) && same(e.bounciness, mat.bounciness) &&
                             (rb ? e.builtOn == target : e.builtOn == e.staticBody);
            if (unchanged) {
                switch (c.kind()) {
                    case Collider::Kind::Polygon:
                        unchanged = sameFloats(e.points, static_cast<PolygonCollider&>(c).points());
                        break;
                    case Collider::Kind::Box: unchanged = same(e.size, static_cast<BoxCollider&>(c).size()); break;
                    case Collider::Kind::Circle: unchanged = same(e.radius, static_cast<CircleCollider&>(c).radius()); break;
                }
            }
            if (!unchanged) {
                bool hadFixtures = !e.fixtures.empty();
                destroyFixtures(e);
                e.built = true;
                e.kind = c.kind();
                e.trigger = c.isTrigger();
                e.live = live;
                if (!sane && e.sane && live && !e.trigger)
                    log::warning("collider on '" + c.gameObject().path() +
                                 "': transform is not finite; it is not solid until it is moved somewhere finite");
                e.sane = sane;
                e.offset = c.offset();
                e.scale = scale;
                e.friction = mat.friction;
                e.bounciness = mat.bounciness;
                if (e.kind == Collider::Kind::Polygon) e.points = static_cast<PolygonCollider&>(c).points();
                if (e.kind == Collider::Kind::Box) e.size = static_cast<BoxCollider&>(c).size();
                if (e.kind == Collider::Kind::Circle) e.radius = static_cast<CircleCollider&>(c).radius();
                bool solid = live && !e.trigger && sane;
                if (!rb && solid) target = staticBodyFor(e);
                e.builtOn = rb ? target : e.staticBody;
                if (target && solid) {
                    if (!rb) syncStaticPose(e);
                    buildFixtures(e, target);
                    if (rb) {
                        rb->appliedMass_ = -2;  // new shapes reset the mass: apply an explicit one again
                        rb->pushSettings();
                    }
                }
                if (!rb && e.staticBody && (hadFixtures || !e.fixtures.empty())) wakeAround(e.staticBody);
                e.shapeDirty = true;
            } else if (!rb && e.staticBody) {
                syncStaticPose(e);
            }
        }
    }

    void syncStaticPose(ColliderEntry& e) {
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

    // ---- after the step: poses back to the transforms -------------------------------------

    void pullPoses() {
        for (BodyEntry& e : bodies) {
            if (!e.rb) continue;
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

    // ---- contacts ----------------------------------------------------------------------------

    static int slotOf(b2Fixture* f) { return int(f->GetUserData().pointer) - 1; }

    void recordBegin(b2Contact* contact) {
        int a = slotOf(contact->GetFixtureA()), b = slotOf(contact->GetFixtureB());
        if (a < 0 || b < 0 || !colliders[size_t(a)].collider || !colliders[size_t(b)].collider) return;
        BeginContact r{};
        r.slotA = a;
        r.slotB = b;
        r.idA = colliders[size_t(a)].id;
        r.idB = colliders[size_t(b)].id;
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

    bool stillThere(int slot, uint32_t id) const {
        return slot >= 0 && size_t(slot) < colliders.size() && colliders[size_t(slot)].collider &&
               colliders[size_t(slot)].id == id;
    }

    RigidBody2D* bodyOf(const ColliderEntry& e) const { return e.rb && e.rb->body_ ? e.rb : nullptr; }

    void deliverCollisions() {
        delivering.swap(begins);
        begins.clear();
        for (const BeginContact& r : delivering) {
            for (int side = 0; side < 2; ++side) {
                if (!stillThere(r.slotA, r.idA) || !stillThere(r.slotB, r.idB)) break;
                const ColliderEntry& self = colliders[size_t(side == 0 ? r.slotA : r.slotB)];
                const ColliderEntry& other = colliders[size_t(side == 0 ? r.slotB : r.slotA)];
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

    // ---- triggers --------------------------------------------------------------------------

    template <class Fn>
    void forEachReceiver(Collider& self, Fn&& fn) {
        // Callbacks may add or destroy components: walk a snapshot of life tokens.
        size_t base = receivers.size();
        for (const auto& c : self.gameObject().components()) receivers.push_back(c->lifeToken());
        size_t end = receivers.size();
        for (size_t i = base; i < end; ++i) {
            Object* o = receivers[i]->target;
            if (!o) continue;
            auto* c = static_cast<Component*>(o);
            if (receives(*c)) fn(*c);
        }
        receivers.resize(base);
    }

    void deliverTrigger(Event kind, Collider& a, Collider& b) {
        auto call = [kind](Component& c, Collider& other) {
            switch (kind) {
                case Event::Enter: c.onTriggerEnter(other); break;
                case Event::Stay: c.onTriggerStay(other); break;
                case Event::Exit: c.onTriggerExit(other); break;
            }
        };
        forEachReceiver(a, [&](Component& c) { call(c, b); });
        forEachReceiver(b, [&](Component& c) { call(c, a); });
    }

    void updateShapes() {
        for (size_t slot = 0; slot < colliders.size(); ++slot) {
            ColliderEntry& e = colliders[slot];
            if (!e.collider) continue;
            if (!e.live) {
                if (e.proxy >= 0) tree.DestroyProxy(e.proxy);
                e.proxy = -1;
                e.shape = {};
                e.shapeDirty = true;
                continue;
            }
            uint64_t version = e.collider->transform().worldVersion();
            if (e.shapeDirty || version != e.shapeVersion) {
                e.shape = e.collider->worldShape(e.worldPoints);
                e.shapeVersion = version;
                e.shapeDirty = false;
            }
            if (e.shape.type == WorldShape::Type::Polygon) e.shape.points = e.worldPoints.data();  // the table may have moved
            const Bounds& bb = e.shape.bounds;
            if (!std::isfinite(bb.min.x) || !std::isfinite(bb.min.y) || !std::isfinite(bb.max.x) ||
                !std::isfinite(bb.max.y))
                e.shape = {};  // a broken pose or outline takes part in nothing until it is sane again
            if (e.shape.type == WorldShape::Type::None) {
                if (e.proxy >= 0) tree.DestroyProxy(e.proxy);
                e.proxy = -1;
                continue;
            }
            b2AABB box{toB2(e.shape.bounds.min), toB2(e.shape.bounds.max)};
            Vec2 center = e.shape.bounds.center();
            if (e.proxy < 0) {
                e.proxy = tree.CreateProxy(box, reinterpret_cast<void*>(uintptr_t(slot)));
            } else {
                tree.MoveProxy(e.proxy, box, toB2(center - e.proxyCenter));
            }
            e.proxyCenter = center;
        }
    }

    void considerPair(int slotA, int slotB) {
        if (slotA == slotB) return;
        const ColliderEntry& a = colliders[size_t(slotA)];
        const ColliderEntry& b = colliders[size_t(slotB)];
        if (!b.collider || !b.live || a.object == b.object) return;
        if (!a.trigger && !b.trigger) return;
        if (b.moving && b.id < a.id) return;  // found from b's own query
        if (!shapesOverlap(a.shape, b.shape)) return;
        if (a.id < b.id)
            newPairs.push_back({pairKey(a.id, b.id), slotA, slotB});
        else
            newPairs.push_back({pairKey(a.id, b.id), slotB, slotA});
    }

    void triggerPass() {
        updateShapes();
        newPairs.clear();
        // Every pair has a moving side, so only moving colliders look for partners.
        for (size_t slot = 0; slot < colliders.size(); ++slot) {
            const ColliderEntry& e = colliders[slot];
            if (!e.collider || !e.moving || e.proxy < 0) continue;
            TreeQuery q{this, int(slot)};
            tree.Query(&q, b2AABB{toB2(e.shape.bounds.min), toB2(e.shape.bounds.max)});
        }
        std::sort(newPairs.begin(), newPairs.end());

        events.clear();
        auto interrupted = [&](const Pair& p) {
            return colliders[size_t(p.slotA)].interrupted || colliders[size_t(p.slotB)].interrupted;
        };
        auto push = [&](Event k, const Pair& p) {
            events.push_back({k, p, colliders[size_t(p.slotA)].id, colliders[size_t(p.slotB)].id});
        };
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < newPairs.size()) {
            if (j == newPairs.size() || (i < pairs.size() && pairs[i].key < newPairs[j].key)) {
                push(Event::Exit, pairs[i++]);
            } else if (i == pairs.size() || newPairs[j].key < pairs[i].key) {
                push(Event::Enter, newPairs[j++]);
            } else {
                if (interrupted(newPairs[j])) {
                    push(Event::Exit, pairs[i]);
                    push(Event::Enter, newPairs[j]);
                } else {
                    push(Event::Stay, newPairs[j]);
                }
                ++i;
                ++j;
            }
        }
        for (ColliderEntry& e : colliders) e.interrupted = false;
        pairs.swap(newPairs);

        for (size_t k = 0; k < events.size(); ++k) {
            const TriggerEvent ev = events[k];  // by value: callbacks may add colliders
            if (!stillThere(ev.pair.slotA, ev.idA) || !stillThere(ev.pair.slotB, ev.idB)) continue;
            Collider& a = *colliders[size_t(ev.pair.slotA)].collider;
            Collider& b = *colliders[size_t(ev.pair.slotB)].collider;
            bool bothLive = stillLive(a) && stillLive(b);
            if (ev.kind == Event::Enter && !bothLive) {
                // Switched off by an earlier callback of this pass: the pair never began.
                auto it = std::lower_bound(pairs.begin(), pairs.end(), ev.pair);
                if (it != pairs.end() && it->key == ev.pair.key) pairs.erase(it);
                continue;
            }
            if (ev.kind == Event::Stay && !bothLive) continue;  // it exits in the next pass
            deliverTrigger(ev.kind, a, b);
        }
    }

    bool stillLive(const Collider& c) const {
        if (!c.isActiveAndEnabled() || chainPendingDestroy(c.gameObject())) return false;
        RigidBody2D* rb = colliders[size_t(c.physicsSlot_)].rb;
        return !rb || !rb->body_ || rb->participates();
    }

    bool pairListed(uint32_t a, uint32_t b) const {
        Pair probe{pairKey(a, b), 0, 0};
        auto it = std::lower_bound(pairs.begin(), pairs.end(), probe);
        return it != pairs.end() && it->key == probe.key;
    }

    bool solidTouching(int slotA, int slotB) const {
        const ColliderEntry& a = colliders[size_t(slotA)];
        if (!a.attachedTo || a.fixtures.empty()) return false;
        for (b2ContactEdge* ce = a.attachedTo->GetContactList(); ce; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            int fa = slotOf(c->GetFixtureA()), fb = slotOf(c->GetFixtureB());
            if ((fa == slotA && fb == slotB) || (fa == slotB && fb == slotA)) return true;
        }
        return false;
    }
};

// ---- the system -------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

Vec2 PhysicsWorld2D::gravity() { return globalGravity; }
void PhysicsWorld2D::setGravity(Vec2 g) { globalGravity = g; }

void PhysicsWorld2D::addCollider(Collider& c) {
    if (c.physicsSlot_ >= 0) return;
    c.physicsSlot_ = impl_->addCollider(c);
}

void PhysicsWorld2D::colliderChanged(Collider& c) {
    if (c.physicsSlot_ >= 0) impl_->colliders[size_t(c.physicsSlot_)].built = false;
}

void PhysicsWorld2D::colliderInterrupted(Collider& c) {
    if (c.physicsSlot_ >= 0) impl_->colliders[size_t(c.physicsSlot_)].interrupted = true;
}

void PhysicsWorld2D::addBody(RigidBody2D& rb) {
    if (rb.physicsSlot_ >= 0) return;
    impl_->addBody(rb);
}

void PhysicsWorld2D::fixedStep() {
    Impl& m = *impl_;
    float dt = Time::fixedDeltaTime();
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    auto start = Clock::now();
    m.syncBodies(dt);
    m.syncColliders();
    m.world.SetGravity(toB2(globalGravity));
    m.begins.clear();
    if (dt > 0) m.world.Step(dt, kVelocityIterations, kPositionIterations);
    m.pullPoses();
    debug::profile("rigid bodies: step", since(start));
    start = Clock::now();
    m.triggerPass();
    m.deliverCollisions();
    debug::profile("rigid bodies: triggers and contacts", since(start));
}

void PhysicsWorld2D::componentDestroyed(Component& c) {
    Impl& m = *impl_;
    // Components die without destroy() only when the whole scene goes: nothing is delivered then,
    // and the Box2D world goes with this system.
    if (!c.destroyPending()) m.tearingDown = true;
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        if (col->physicsSlot_ >= 0) m.removeCollider(col->physicsSlot_, !m.tearingDown);
    } else if (auto* rb = dynamic_cast<RigidBody2D*>(&c)) {
        m.removeBody(*rb);
    }
}

void PhysicsWorld2D::objectActivityChanged(SceneObject&, bool) {
    // Colliders and bodies hear of it through onEnable / onDisable; the next step acts on it.
}

bool PhysicsWorld2D::touching(const Collider& a, const Collider& b) const {
    if (a.physicsSlot_ < 0 || b.physicsSlot_ < 0 || &a == &b) return false;
    if (a.isTrigger() || b.isTrigger()) return impl_->pairListed(a.instanceId(), b.instanceId());
    return impl_->solidTouching(a.physicsSlot_, b.physicsSlot_);
}

std::vector<Collider*> PhysicsWorld2D::overlapPointAll(Vec2 worldPoint) const {
    std::vector<Collider*> hits;
    for (const Impl::ColliderEntry& e : impl_->colliders) {
        if (!e.collider || !e.collider->isActiveAndEnabled() || chainPendingDestroy(*e.object)) continue;
        if (e.collider->overlapPoint(worldPoint)) hits.push_back(e.collider);
    }
    std::sort(hits.begin(), hits.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    return hits;
}

Collider* PhysicsWorld2D::overlapPoint(Vec2 worldPoint) const {
    auto hits = overlapPointAll(worldPoint);
    return hits.empty() ? nullptr : hits.front();
}

size_t PhysicsWorld2D::triggerPairCount() const { return impl_->pairs.size(); }

}  // namespace slime
