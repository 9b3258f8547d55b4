#pragma once
// All contacts found in one trigger callback between one soft body and one other collider, and the
// collision event through which game code (stickiness, ...) sees each new collision before the
// response runs.
//
// A collision is shared (std::shared_ptr) between the body that built it, the other soft body of the
// pair and the subscribers; its contacts live inside it, in detection order.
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

// The subscriber list of a body's collision event. A raise calls the list as it was when the raise
// began: a subscriber may unsubscribe itself or others, or subscribe another, while being called,
// and the change applies from the next raise. Removals during a raise are only marked, and the list
// is compacted once the outermost raise is done, so nothing a running handler needs moves or dies.
class CollisionEvent {
public:
    using SubscriptionId = uint64_t;

    CollisionEvent() = default;
    CollisionEvent(const CollisionEvent&) = delete;
    CollisionEvent& operator=(const CollisionEvent&) = delete;

    // Returns the id that unsubscribes this handler. An empty handler is not subscribed (id 0).
    SubscriptionId subscribe(CollisionEventHandler handler);
    // Unknown ids (and 0) are ignored.
    void unsubscribe(SubscriptionId id);
    void clear();

    // Calls every subscriber with `collision`, in subscription order.
    void raise(WobboCollision& collision);
    bool hasSubscribers() const { return live_ > 0; }
    size_t subscriberCount() const { return live_; }

#ifdef SLIME_CHECKED
    // The live count matches the entries, ids are increasing and no removed entry outlives a raise.
    void validate() const;
#endif

private:
    struct Entry {
        SubscriptionId id;
        // Boxed: a handler subscribing another must not see itself moved while it runs.
        std::unique_ptr<CollisionEventHandler> handler;
        uint64_t removedAt = 0;  // 0: subscribed; else the raise serial current at its removal
    };
    void remove(Entry& entry);

    std::vector<Entry> entries_;  // subscription order
    size_t live_ = 0;
    SubscriptionId nextId_ = 1;
    uint64_t raiseSerial_ = 0;  // raises begun so far
    int raising_ = 0;           // nesting depth of raise()
};

}  // namespace slime
