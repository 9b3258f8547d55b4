#pragma once
// All contacts found in one trigger callback between one soft body and one other collider, and the
// collision event through which game code (stickiness, ...) sees each new collision before the
// response runs.
//
// A collision is shared (std::shared_ptr) between the body that built it, the other soft body of the
// pair and the subscribers; its contacts live inside it, in detection order.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "physics/wobbo_contact.h"

namespace slime {

class WobboCollision {
public:
    std::vector<WobboContact> contacts;  // in detection order
    bool ignore = false;                 // set by a subscriber: no contact of this collision gets a response

    WobboCollision() = default;
    // `count` empty contacts.
    explicit WobboCollision(int32_t count);
    // Takes the contacts over (moved, not copied).
    explicit WobboCollision(std::vector<WobboContact>&& contactList);

    // Drops the contacts and their storage.
    void Clear();

    // The other side, by the rule of WobboContact, read from the first contact; nullptr when there
    // is no contact.
    WobboBody* GetOtherBody(const WobboBody* body) const;
    Collider* GetOtherCollider(const Collider* collider) const;
    Transform* GetOtherTransform(const Transform* transform) const;
};

// A subscriber of a body's collision event.
using CollisionEventHandler = std::function<void(WobboCollision&)>;

// The subscriber list of a body's collision event. The list is immutable once published: subscribing
// and unsubscribing build a new list and swap it in with a compare-and-exchange retry loop, so
// concurrent changes never lose an entry, and raising walks a snapshot (a subscriber may unsubscribe
// itself, or subscribe another, while being called; the change applies from the next raise).
class CollisionEvent {
public:
    using SubscriptionId = uint64_t;

    CollisionEvent();
    CollisionEvent(const CollisionEvent&) = delete;
    CollisionEvent& operator=(const CollisionEvent&) = delete;

    // Returns the id that unsubscribes this handler. An empty handler is not subscribed (id 0).
    SubscriptionId subscribe(CollisionEventHandler handler);
    // Unknown ids (and 0) are ignored.
    void unsubscribe(SubscriptionId id);
    void clear();

    // Calls every subscriber with `collision`, in subscription order.
    void raise(WobboCollision& collision) const;
    bool hasSubscribers() const;
    size_t subscriberCount() const;

private:
    struct Entry {
        SubscriptionId id;
        CollisionEventHandler handler;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<SubscriptionId> nextId_{1};
};

}  // namespace slime
