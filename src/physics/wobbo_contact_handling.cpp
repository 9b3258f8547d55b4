// Contact handling of a soft body: the world's tracked-collider registry and detection with its
// settings, and the body's trigger processing that runs the whole per-pair pipeline
// (wake-up, tracking, detection, landing, touch objects, collision record and events, response).
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "mechanics/ground.h"
#include "mechanics/touch_object.h"
#include "physics/supplementary_collider_info.h"
#include "physics/wobbo_body.h"
#include "physics/wobbo_collision.h"
#include "physics/wobbo_collision_detection.h"
#include "physics/wobbo_world.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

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

const std::vector<uint8_t>& WobboWorld::sleepReadyIslands() const {
    // Soft bodies in contact fall asleep together, when all of them are still enough. Put to sleep
    // alone under a body resting on it, a body turns into an immovable floor for that one, which the
    // change kicks hard enough to wake it again: a stack of slimes jolted every four seconds, for ever.
    // Islands: the awake soft bodies joined by this step's collisions (union-find over mBodies).
    thread_local std::vector<uint8_t> ready;
    thread_local std::vector<size_t> parent;
    thread_local std::unordered_map<const WobboBody*, size_t> indexOf;
    const size_t n = mBodies.size();
    ready.assign(n, 1);
    parent.resize(n);
    indexOf.clear();
    // Bodies on their way out (the sleep pass drops them) take no part.
    const auto live = [this](size_t i) -> const WobboBody* {
        const WobboBody* body = mBodies[i].get();
        return body && !body->destroyPending() && !body->gameObject().destroyPending() ? body : nullptr;
    };
    for (size_t i = 0; i < n; ++i) {
        parent[i] = i;
        if (const WobboBody* body = live(i)) indexOf.emplace(body, i);
    }
    const auto root = [](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < n; ++i) {
        const WobboBody* body = live(i);
        if (!body || !body->IsAwake()) continue;
        for (const std::shared_ptr<WobboCollision>& collision : body->collisions) {
            const WobboBody* other = collision ? collision->GetOtherBody(body) : nullptr;
            if (!other || other == body || !other->IsAwake()) continue;
            if (auto it = indexOf.find(other); it != indexOf.end()) parent[root(i)] = root(it->second);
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

// ---- detection ----------------------------------------------------------------------------------

void WobboWorld::BodyCollide(CircleCollider& circle, const SupplementaryColliderInfo& info,
                             std::vector<WobboContact>& contacts) const {
    WobboCollisionDetection::BodyCollide(circle, info, contacts);
}

void WobboWorld::BodyCollide(const SupplementaryColliderInfo& infoA, const SupplementaryColliderInfo& infoB,
                             std::vector<WobboContact>& contacts) const {
    WobboCollisionDetection::BodyCollide(infoA, infoB, contacts, PenetrationThreshold, TangentPenetrationThreshold);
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
        std::erase_if(body.collisions, [&](const std::shared_ptr<WobboCollision>& kept) {
            return kept && kept->GetOtherCollider(own) == &other;
        });
    }
    body.collisions.push_back(collision);
}

}  // namespace

void WobboBody::triggered(Collider& coll) {
    PolygonCollider* ownCollider = polyCollider.get();
    if (!ownCollider) return;
    WobboWorld* world = WobboWorld::World(scene());
    if (!world) return;
    WobboBody* other = coll.getComponent<WobboBody>();
    if (other == this) return;  // never against itself

    // ---- who handles the pair ----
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
        if (searchOther) {
            // The body reported first built the collision for both: take it over and do no more.
            // It normally put the record in our list already; holding it twice would make every
            // reader of the list (waking, stickiness) see the collision twice.
            for (const std::shared_ptr<WobboCollision>& collision : other->collisions) {
                if (collision && collision->GetOtherBody(other) == this) {
                    if (std::find(collisions.begin(), collisions.end(), collision) == collisions.end())
                        collisions.push_back(collision);
                    proceed = false;
                    break;
                }
            }
        }
    } else {
        proceed = !IsTrigger() && !coll.isTrigger();
        if (!IsAwake()) {
            RigidBody2D* rb = coll.attachedRigidbody();
            proceed = rb ? proceed && !rb->isSleeping() : false;
        }
    }
    // Ground is handled whatever the flags say (a sleeping or trigger body still rests on it), but
    // a "ground" trigger that is not a soft body is only an area, not a surface.
    if (coll.compareTag(kGroundTag)) {
        if (coll.isTrigger() && !other) return;
    } else if (!proceed) {
        return;
    }

    // ---- wake-up ----
    if (!IsAwake()) {
        bool wake = false;
        if (other && other->IsAwake())
            wake = movesEnoughToWake(*other, *world);
        else if (RigidBody2D* rb = coll.attachedRigidbody())
            wake = movesEnoughToWake(*rb, *world);
        if (wake) {
            mIsAwake = true;  // directly: its neighbours are not woken
            sleepCount = 0;
        }
    }
    if (other && !other->IsAwake() && IsAwake() && movesEnoughToWake(*this, *world)) {
        other->setIsAwake(true);  // through the setter: wakes what the other was resting on too
        other->sleepCount = 0;
    }

    // ---- tracking and detection ----
    // Shared records: a subscriber below may stop tracking a collider while we still use its record.
    std::shared_ptr<SupplementaryColliderInfo> infoA, infoB;
    if (world->StartTrackingCollider(*ownCollider, infoA, this)) infoA->Update();
    if (world->StartTrackingCollider(coll, infoB, other)) infoB->Update();

    std::vector<WobboContact> contacts;
    if (coll.kind() == Collider::Kind::Circle)
        world->BodyCollide(static_cast<CircleCollider&>(coll), *infoA, contacts);
    else
        world->BodyCollide(*infoA, *infoB, contacts);
    if (contacts.empty()) return;

    // ---- landing and touch objects ----
    if (coll.compareTag(kGroundTag)) {
        if (ground* marker = coll.getComponent<ground>();
            marker && marker->groundBox && ownCollider->bounds().intersects(marker->groundBox->bounds()))
            touchGround.invoke(contacts.front());
    }
    if (touchObject* touched = coll.getComponent<touchObject>()) touched->touchEnter(*ownCollider);

    // ---- the collision record and its events ----
    auto collision = std::make_shared<WobboCollision>(std::move(contacts));
    appendCollision(*this, collision, coll);
    if (WobboBody* otherBody = collision->GetOtherBody(this)) {
        appendCollision(*otherBody, collision, *ownCollider);
        otherBody->OnWobboCollision(*collision);
    }
    OnWobboCollision(*collision);
    if (collision->ignore) return;

    // ---- response ----
    int32_t count = 0;
    for (const WobboContact& contact : collision->contacts)
        if (!contact.ignore) ++count;
    const float numContacts = float(std::max(count, 1));
    for (WobboContact& contact : collision->contacts) {
        if (contact.ignore) continue;
        contact.numContacts = numContacts;
        world->ApplyCollisionImpulse(contact);
    }
    world->ApplyAccumulatedCorrections(*infoA);
    world->ApplyAccumulatedCorrections(*infoB);
}

}  // namespace slime
