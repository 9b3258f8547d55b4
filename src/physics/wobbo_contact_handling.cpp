// Contact handling of a soft body: the world's tracked-collider registry, its collision pool and
// detection with its settings, and the body's trigger processing that runs the whole per-pair
// pipeline (who handles the pair, wake-up, tracking, detection, landing and touch listeners, the
// collision record and its events, response).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "physics/supplementary_collider_info.h"
#include "physics/wobbo_body.h"
#include "physics/wobbo_collision.h"
#include "physics/wobbo_collision_detection.h"
#include "physics/wobbo_surface.h"
#include "physics/wobbo_world.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/physics2d/shape_overlap.h"

namespace slime {

namespace {

constexpr const char* kGroundTag = "ground";

}  // namespace

// ---- registry -----------------------------------------------------------------------------------

void WobboWorld::StartTrackingCollider(Collider& collider, WobboBody* body) {
    slime::StartTrackingCollider(trackedColliders, TrackedColliderDictionary, collider, SoftBodySide::of(body));
}

bool WobboWorld::StartTrackingCollider(Collider& collider, std::shared_ptr<SupplementaryColliderInfo>& info,
                                       WobboBody* body) {
    return slime::StartTrackingCollider(trackedColliders, TrackedColliderDictionary, collider, info,
                                        SoftBodySide::of(body));
}

void WobboWorld::StopTrackingCollider(Collider& collider) {
    slime::StopTrackingCollider(trackedColliders, TrackedColliderDictionary, collider);
}

SupplementaryColliderInfo* WobboWorld::getTrackedColliderInfo(const Collider& collider) const {
    auto it = TrackedColliderDictionary.find(collider.instanceId());
    return it == TrackedColliderDictionary.end() ? nullptr : it->second.get();
}

// ---- sleeping together ----

const std::vector<uint8_t>& WobboWorld::sleepReadyIslands() {
    // Soft bodies in contact fall asleep together, when all of them are still enough. Put to sleep
    // alone under a body resting on it, a body turns into an immovable floor for that one, which the
    // change kicks hard enough to wake it again: a stack of slimes jolted every four seconds, for ever.
    // Islands: the awake soft bodies joined by this step's collisions (union-find over mBodies).
    std::vector<uint8_t>& ready = islandReady_;
    std::vector<size_t>& parent = islandParent_;
    const size_t n = mBodies.size();
    ready.assign(n, 1);
    parent.resize(n);
    // Bodies on their way out (the sleep pass drops them) take no part.
    const auto live = [this](size_t i) -> WobboBody* {
        WobboBody* body = mBodies[i].get();
        return body && !body->destroyPending() && !body->gameObject().destroyPending() ? body : nullptr;
    };
    // Each live body notes its index; a body found through a collision is one of ours when the entry
    // at its noted index is that body (a body not listed keeps a stale index).
    for (size_t i = 0; i < n; ++i) {
        parent[i] = i;
        if (WobboBody* body = live(i)) body->islandSlot_ = i;
    }
    const auto indexOf = [&](const WobboBody* body) {
        const size_t i = body->islandSlot_;
        return i < n && live(i) == body ? i : n;
    };
    const auto root = [&parent](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < n; ++i) {
        const WobboBody* body = live(i);
        if (!body || !body->IsAwake()) continue;
        for (const std::shared_ptr<WobboCollision>& collision : body->collisions) {
            const WobboBody* other = collision ? collision->GetOtherBody(body) : nullptr;
            if (!other || other == body || !other->IsAwake()) continue;
            if (const size_t j = indexOf(other); j < n) parent[root(i)] = root(j);
        }
    }
    // An island is ready when every awake member will have counted enough still steps after this
    // step's test; kinematic bodies never fall asleep, so they hold theirs awake.
    for (size_t i = 0; i < n; ++i) {
        const WobboBody* body = live(i);
        if (!body || !body->IsAwake()) continue;
        if (body->IsKinematic() || nextSleepCount(*body) < sleepCntRequired) ready[root(i)] = 0;
    }
    for (size_t i = 0; i < n; ++i) ready[i] = ready[root(i)];
    return ready;
}

// ---- crowds ----

bool WobboWorld::admitsSoftPair(WobboBody& a, WobboBody& b) const {
    for (WobboBody* body : {&a, &b})
        if (body->softPairStep_ != stepNumber_) {
            body->softPairStep_ = stepNumber_;
            body->softPairs_ = 0;
        }
    const int32_t most = mostSoftPairsPerStep;
    if (most > 0 && (a.softPairs_ >= most || b.softPairs_ >= most)) return false;
    ++a.softPairs_;
    ++b.softPairs_;
    return true;
}

void WobboWorld::refundSoftPair(WobboBody& a, WobboBody& b) const {
    --a.softPairs_;
    --b.softPairs_;
}

// ---- the collision pool ---------------------------------------------------------------------------

std::shared_ptr<WobboCollision> WobboWorld::acquireCollision() {
    // A pooled record is free when the pool holds the only reference: no body lists it any more and
    // no one kept it, and then nothing but this call can take it again. One sweep over the pool lists
    // every free record; they are handed out from that list until it runs dry. A sweep that finds
    // none grows the pool by a quarter, so that sweeps stay rare however many records are in use
    // (bodies asleep in a big pile hold theirs for many steps).
    while (freeCollisions_.empty()) {
        const size_t n = collisionPool_.size();
        for (size_t i = n; i-- > 0;)
            if (collisionPool_[i].use_count() == 1) freeCollisions_.push_back(i);
        if (!freeCollisions_.empty()) break;
        const size_t added = std::max<size_t>(8, n / 4);
        for (size_t k = 0; k < added; ++k) collisionPool_.push_back(std::make_shared<WobboCollision>());
        for (size_t i = n + added; i-- > n;) freeCollisions_.push_back(i);
    }
    const size_t i = freeCollisions_.back();
    freeCollisions_.pop_back();
    lastHandedOut_ = i;
    WobboCollision& collision = *collisionPool_[i];
    collision.contacts.clear();  // keeps the storage
    collision.ignore = false;
    return collisionPool_[i];
}

void WobboWorld::returnUnusedCollision(const std::shared_ptr<WobboCollision>& collision) {
    // Most pairs of a pile touch only by their boxes, and their detection finds nothing.
    if (lastHandedOut_ < collisionPool_.size() && collisionPool_[lastHandedOut_] == collision)
        freeCollisions_.push_back(lastHandedOut_);
}

Bounds WobboWorld::colliderBounds(const Collider& collider) {
    const WorldShape shape = collider.worldShape(boundsScratch_);
    // Without a shape the collider's own rules for a box apply (rare: a broken or flat outline).
    return shape.type != WorldShape::Type::None ? shape.bounds : collider.bounds();
}

// ---- detection ----------------------------------------------------------------------------------

void WobboWorld::BodyCollide(CircleCollider& circle, const SupplementaryColliderInfo& info,
                             std::vector<WobboContact>& contacts) const {
    WobboCollisionDetection::BodyCollide(circle, info, contacts);
}

void WobboWorld::BodyCollide(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                             std::vector<WobboContact>& contacts) {
    WobboCollisionDetection::BodyCollide(infoA, infoB, contacts, detectionScratch_, PenetrationThreshold,
                                         TangentPenetrationThreshold);
}

void WobboWorld::settleSoftPair(SupplementaryColliderInfo& infoA, SupplementaryColliderInfo& infoB, float deepest) {
    for (int32_t pass = 0; pass < kSettlePasses && deepest > kSettleDepth; ++pass) {
        settleContacts_.clear();
        BodyCollide(infoA, infoB, settleContacts_);
        deepest = 0;
        for (WobboContact& contact : settleContacts_) {
            if (contact.penetration > deepest) deepest = contact.penetration;
            SupplementaryColliderInfo* recordA = contact.colliderA.get() == infoA.collider.get() ? &infoA : &infoB;
            ApplyCollisionImpulse(contact, recordA, recordA == &infoA ? &infoB : &infoA, false);
        }
        ApplyAccumulatedCorrections(infoA);
        ApplyAccumulatedCorrections(infoB);
    }
}

// ---- trigger processing -------------------------------------------------------------------------

namespace {

bool movesEnoughToWake(const WobboBody& body, const WobboWorld& world) {
    return body.IsKinematic() || body.velocity.sqrMagnitude() > world.wakeVelocity * world.wakeVelocity ||
           std::fabs(body.angularVelocity) > world.wakeAngularVelocity;
}

bool movesEnoughToWake(const RigidBody2D& rb, const WobboWorld& world) {
    return !rb.isSleeping() && (rb.velocity().sqrMagnitude() > world.wakeVelocity * world.wakeVelocity ||
                                std::fabs(rb.angularVelocity()) > world.wakeAngularVelocity);
}

// Adds a collision to a body's list of this step. A sleeping body's list is not emptied by the
// world step, yet it keeps meeting what it lies on (or what touches it): there only the newest
// collision per other collider is kept, so the list stays bounded.
void appendCollision(WobboBody& body, const std::shared_ptr<WobboCollision>& collision, const Collider& other) {
    if (!body.IsAwake()) {
        const Collider* own = body.polyCollider.get();
        body.collisions.eraseIf([&](const std::shared_ptr<WobboCollision>& kept) {
            return kept && kept->GetOtherCollider(own) == &other;
        });
    }
    body.collisions.push_back(collision);
}

}  // namespace

bool WobboBody::takeOverCollisionOf(WobboBody& other) {
    // The body reported first built the collision for both: take it over and do no more. It
    // normally put the record in our list already; holding it twice would make every reader of the
    // list (waking, stickiness) see the collision twice.
    const std::shared_ptr<WobboCollision>* collision = other.collisions.firstWith(other, this);
    if (!collision) return false;
    if (!collisions.contains(*this, collision->get())) collisions.push_back(*collision);
    return true;
}

bool WobboBody::handlesPair(Collider& coll, WobboBody* other) {
    bool proceed = !IsTrigger();
    if (other) {
        if (other->IsTrigger() || (IsStatic() && other->IsStatic())) proceed = false;
        bool searchOther = true;
        if (!IsAwake()) {
            if (!other->IsAwake()) {
                proceed = false;
                searchOther = false;
            } else {
                proceed = proceed && !other->IsStatic();
            }
        } else if (!other->IsAwake()) {
            searchOther = false;
        }
        if (searchOther && takeOverCollisionOf(*other)) proceed = false;
    } else {
        proceed = !IsTrigger() && !coll.isTrigger();
        if (!IsAwake()) {
            RigidBody2D* rb = coll.attachedRigidbody();
            proceed = rb ? proceed && !rb->isSleeping() : false;
        }
    }
    // Ground is handled whatever the flags say (a sleeping or trigger body still rests on it), but
    // a "ground" trigger that is not a soft body is only an area, not a surface.
    if (coll.compareTag(kGroundTag)) return !(coll.isTrigger() && !other);
    return proceed;
}

void WobboBody::wakeForContact(Collider& coll, WobboBody* other, const WobboWorld& world) {
    if (!IsAwake()) {
        bool wake = false;
        if (other && other->IsAwake())
            wake = movesEnoughToWake(*other, world);
        else if (RigidBody2D* rb = coll.attachedRigidbody())
            wake = movesEnoughToWake(*rb, world);
        if (wake) {
            mIsAwake = true;  // directly: its neighbours are not woken
            sleepCount = 0;
        }
    }
    if (other && !other->IsAwake() && IsAwake() && movesEnoughToWake(*this, world)) {
        other->setIsAwake(true);  // through the setter: wakes what the other was resting on too
        other->sleepCount = 0;
    }
}

void WobboBody::reportTouch(Collider& coll, Collider& own, const WobboContact& first, WobboWorld& world) {
    if (coll.compareTag(kGroundTag)) {
        if (const WobboLandingSurface* surface = findOnObject<WobboLandingSurface>(coll.gameObject())) {
            const Collider* area = surface->landingArea();
            if (area && world.colliderBounds(own).intersects(world.colliderBounds(*area))) touchGround.invoke(first);
        }
    }
    if (WobboTouchListener* listener = findOnObject<WobboTouchListener>(coll.gameObject()))
        listener->softBodyTouched(own);
}

void WobboBody::recordCollision(const std::shared_ptr<WobboCollision>& collision, Collider& coll, Collider& own) {
    appendCollision(*this, collision, coll);
    if (WobboBody* otherBody = collision->GetOtherBody(this)) {
        appendCollision(*otherBody, collision, own);
        otherBody->OnWobboCollision(*collision);
    }
    OnWobboCollision(*collision);
}

void WobboBody::respondTo(WobboCollision& collision, WobboWorld& world, SupplementaryColliderInfo& infoA,
                          SupplementaryColliderInfo& infoB) {
    int32_t count = 0;
    for (const WobboContact& contact : collision.contacts)
        if (!contact.ignore) ++count;
    const float numContacts = float(std::max(count, 1));
    // The records the world tracks for the pair's colliders, looked up once per collision rather
    // than once per contact (a subscriber may have stopped tracking one: then it gets nothing).
    const Collider* colliderA = infoA.collider.get();
    const Collider* colliderB = infoB.collider.get();
    SupplementaryColliderInfo* trackedA = colliderA ? world.getTrackedColliderInfo(*colliderA) : nullptr;
    SupplementaryColliderInfo* trackedB = colliderB ? world.getTrackedColliderInfo(*colliderB) : nullptr;
    const auto recordOf = [&](const Ref<Collider>& collider) -> SupplementaryColliderInfo* {
        const Collider* c = collider.get();
        if (!c) return nullptr;
        if (c == colliderA) return trackedA;
        if (c == colliderB) return trackedB;
        return world.getTrackedColliderInfo(*c);
    };
    float deepest = 0;
    for (WobboContact& contact : collision.contacts) {
        if (contact.ignore) continue;
        contact.numContacts = numContacts;
        if (contact.penetration > deepest) deepest = contact.penetration;
        world.ApplyCollisionImpulse(contact, recordOf(contact.colliderA), recordOf(contact.colliderB));
    }
    world.ApplyAccumulatedCorrections(infoA);
    world.ApplyAccumulatedCorrections(infoB);
    // Soft against soft, every contact answered: corrections may need a second look.
    if (count == int32_t(collision.contacts.size()) && infoA.body.present() && infoB.body.present() &&
        trackedA == &infoA && trackedB == &infoB)
        world.settleSoftPair(infoA, infoB, deepest);
}

void WobboBody::triggered(Collider& coll) {
    PolygonCollider* ownCollider = polyCollider.get();
    if (!ownCollider) return;
    WobboWorld* world = WobboWorld::World(scene());
    if (!world) return;
    WobboBody* other = coll.gameObject().getComponentCached<WobboBody>();
    if (other == this) return;  // never against itself
    if (!handlesPair(coll, other)) return;
    if (other && !world->admitsSoftPair(*this, *other)) return;
    wakeForContact(coll, other, *world);

    // Shared records: a subscriber below may stop tracking a collider while we still use its record.
    std::shared_ptr<SupplementaryColliderInfo> infoA, infoB;
    if (world->StartTrackingCollider(*ownCollider, infoA, this)) infoA->Update();
    if (world->StartTrackingCollider(coll, infoB, other)) infoB->Update();

    // Detection writes straight into a pooled record; one that finds nothing goes back unused.
    const std::shared_ptr<WobboCollision> collision = world->acquireCollision();
    std::vector<WobboContact>& contacts = collision->contacts;
    // At most one contact per vertex of either outline: room for all of them up front.
    contacts.reserve(size_t(infoA->VertexCount() + infoB->VertexCount()));
    if (coll.kind() == Collider::Kind::Circle)
        world->BodyCollide(static_cast<CircleCollider&>(coll), *infoA, contacts);
    else
        world->BodyCollide(*infoA, *infoB, contacts);
    if (contacts.empty()) {
        world->returnUnusedCollision(collision);
        if (other) world->refundSoftPair(*this, *other);  // touching boxes only: not a neighbour
        return;
    }

    reportTouch(coll, *ownCollider, contacts.front(), *world);
    recordCollision(collision, coll, *ownCollider);
    if (collision->ignore) return;
    respondTo(*collision, *world, *infoA, *infoB);
}

}  // namespace slime
