#pragma once
// All contacts found in one trigger callback between one soft body and one other collider, and the
// collision event through which game code (stickiness, ...) sees each new collision before the
// response runs.
//
// A collision is shared (std::shared_ptr) between the body that built it, the other soft body of the
// pair and the subscribers; its contacts live inside it, in detection order.
#include <cstddef>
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

// The collisions a body lists, in the order they were added. A body in a crowd spawned in one spot
// meets every other body in one step: its list then also keeps a lookup of the records it holds and
// of the first record per other body, so that each pair finds its shared record without walking the
// whole list. Short lists are walked. The lookup assumes what the contact pipeline guarantees: a
// listed record keeps its identity, and its first contact keeps its sides (a side may only die).
class WobboCollisionList {
public:
    using value_type = std::shared_ptr<WobboCollision>;
    using const_iterator = std::vector<value_type>::const_iterator;

    WobboCollisionList() = default;
    WobboCollisionList(const WobboCollisionList& other) : items_(other.items_) {}
    // Copies the records only (reusing this list's storage).
    WobboCollisionList& operator=(const WobboCollisionList& other);

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const value_type& operator[](size_t i) const { return items_[i]; }
    const value_type& front() const { return items_.front(); }
    const value_type& back() const { return items_.back(); }

    void push_back(const value_type& collision) { items_.push_back(collision); }
    void clear();
    void assign(size_t count, const value_type& collision);
    // Drops every record `drop` is true for; returns how many went.
    template <class Pred>
    size_t eraseIf(Pred drop) {
        const size_t dropped = std::erase_if(items_, drop);
        if (dropped) forgetLookup();
        return dropped;
    }

    // The first listed record whose other body, seen from `owner` (the body holding this list), is
    // `body`; nullptr when there is none.
    const value_type* firstWith(const WobboBody& owner, const WobboBody* body);
    bool contains(const WobboBody& owner, const WobboCollision* collision);

private:
    struct Slot {
        uintptr_t key = 0;  // 0: empty; a record's address, or a body's address with the low bit set
        uint32_t index = 0;
    };
    // Walking is cheaper than keeping a lookup up to this many records.
    static constexpr size_t kLookupFrom = 32;

    void forgetLookup();
    // Brings the records added since into the lookup.
    void extendLookup(const WobboBody& owner);
    // Where `key` sits, or the empty slot where it would go.
    size_t probe(uintptr_t key) const;
    const Slot* find(uintptr_t key) const;
    void insert(uintptr_t key, uint32_t index);

    std::vector<value_type> items_;
    std::vector<Slot> slots_;  // open addressing, a power of two long
    size_t indexed_ = 0;       // items_[0, indexed_) are in the lookup
    size_t used_ = 0;          // filled slots
    const WobboBody* owner_ = nullptr;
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
