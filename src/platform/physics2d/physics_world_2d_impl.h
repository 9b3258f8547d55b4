#pragma once
// The physics world's tables, shared by its three parts (include only from them):
//   physics_world_2d.cpp  the scene system: registration calls, the fixed step, point queries
//   box2d_bridge.cpp      Box2D: bodies, fixtures, stepping, poses and solid contacts
//   trigger_pass.cpp      our trigger pass: shapes, broadphase, overlapping pairs, enter/stay/exit
// Only Box2D's vector maths comes in here; the world and its bodies stay behind forward
// declarations, so the whole library is included by the bridge alone.
#include <box2d/b2_common.h>
#include <box2d/b2_math.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/slot_map.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/shape_overlap.h"

class b2Body;
class b2Contact;
class b2ContactListener;
class b2Fixture;
class b2World;

namespace slime {

class RigidBody2D;

namespace physics2d_detail {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

// Pair key: the lower creation id in the high half, so sorting keys sorts by (first, second).
inline uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// An object being destroyed (or under one) counts as gone for physics callbacks.
inline bool chainPendingDestroy(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}

inline bool receives(const Component& c) { return c.isActiveAndEnabled() && !chainPendingDestroy(c.gameObject()); }

}  // namespace physics2d_detail

struct PhysicsWorld2D::Impl {
    using Handle = SlotHandle;

    struct ColliderEntry {
        Collider* collider = nullptr;
        uint32_t id = 0;  // the collider's instance id: its creation order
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
        WorldShape shape;  // Type::None: takes part in no pair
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

    // A shape in the trigger pass's sweep along x, with what the pair rules ask of it.
    struct SweepItem {
        Bounds bounds;
        uint32_t index;  // slot in colliders
        uint32_t id;
        const SceneObject* object;
        bool moving, trigger;
    };

    // Two shapes whose boxes overlap, by slot: the tester (the moving side, or the first created
    // of two moving ones) and the other.
    struct Candidate {
        uint64_t key;
        uint32_t tester, other;
    };

    struct Pair {
        uint64_t key;
        Handle a, b;  // a holds the collider created first
        OverlapHint hint{};  // where the shapes crossed, tester's edge first (the next pass tries it first)
        bool operator<(const Pair& o) const { return key < o.key; }
    };

    enum class Event : unsigned char { Enter, Stay, Exit };
    struct TriggerEvent {
        Event kind;
        Pair pair;
    };

    struct BeginContact {
        Handle a, b;
        b2Vec2 normal;  // from A towards B
        b2Vec2 points[b2_maxManifoldPoints];
        int pointCount;
        b2Vec2 velocityA, velocityB;  // at the first contact point
    };

    Scene& scene;
    std::unique_ptr<b2World> world;
    std::unique_ptr<b2ContactListener> recorder;
    std::vector<SweepItem> sweep;
    std::vector<uint32_t> movingAt;  // places of the moving shapes in the sweep
    std::vector<Candidate> candidates;
    SlotMap<ColliderEntry> colliders;
    SlotMap<BodyEntry> bodies;
    std::vector<Pair> pairs, newPairs;  // sorted by key
    std::vector<TriggerEvent> events;
    std::vector<BeginContact> begins, delivering;
    std::vector<detail::LifeTokenHandle> receivers;
    std::vector<Vec2> scratchOutline;
    bool tearingDown = false;
    bool holdIdle = true;  // idle bodies stay out of Box2D's step (holdIdleBodies)

    explicit Impl(Scene& s);
    ~Impl();

    bool stillThere(Handle h) const { return colliders.contains(h); }

    // ---- Box2D bridge (box2d_bridge.cpp) ---------------------------------------------------

    Handle addCollider(Collider& c);
    void removeCollider(Handle h, bool deliverExits);
    void addBody(RigidBody2D& rb);
    void removeBody(RigidBody2D& rb);
    // Scripts' changes to Box2D, one Box2D step, poses back to the transforms.
    void stepBodies(float dt);
    void deliverCollisions();
    bool solidTouching(Handle a, Handle b) const;

    // ---- trigger pass (trigger_pass.cpp) ---------------------------------------------------

    void triggerPass();
    // The collider's pairs end now (with their exits, in pair order, when deliverExits).
    void endPairsOf(uint32_t id, bool deliverExits);
    bool pairListed(uint32_t a, uint32_t b) const;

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
            if (physics2d_detail::receives(*c)) fn(*c);
        }
        receivers.resize(base);
    }

private:
    // The steps of each part, defined and called in that part's .cpp alone; inline, so the
    // compiler may fold them back into the step they belong to.

    // Bridge.
    struct BuildInputs;
    inline BuildInputs buildInputs(ColliderEntry& e) const;
    inline bool builtFrom(const ColliderEntry& e, const BuildInputs& in) const;
    inline void rebuildCollider(ColliderEntry& e, BuildInputs& in);
    inline void destroyFixtures(ColliderEntry& e);
    inline void wakeAround(b2Body* body);
    inline void buildFixtures(ColliderEntry& e, b2Body* target);
    inline b2Body* staticBodyFor(ColliderEntry& e);
    inline void syncBodies(float dt);
    inline void syncBodyPose(BodyEntry& e);
    inline void syncBodyMoves(BodyEntry& e, float dt);
    inline void syncColliders();
    inline void syncStaticPose(ColliderEntry& e);
    inline void holdIdleBodies(float dt);
    inline void pullPoses(bool stepped);

    // Trigger pass.
    inline void updateShapes();
    inline void updateShape(ColliderEntry& e);
    inline void findPairs();
    inline void diffPairs();
    inline void deliverEvents();
    inline void deliverTrigger(Event kind, Collider& a, Collider& b);
    inline bool stillLive(const ColliderEntry& e) const;

public:
    void recordBegin(b2Contact* contact);
};

}  // namespace slime
