/*
 * Implements a shared collision record, the list in which a body keeps such records, and the event
 * that hands a record to its subscribers. The list answers its queries by walking while it is
 * short; from 32 records on it brings a hash table up to date first and then probes it. That table
 * holds indices into the list, so whatever replaces or removes records must also forget the table,
 * while appended ones are picked up by the next query. The event tolerates changes from inside its
 * handlers by stamping removals with a raise serial and erasing them only when no raise is
 * running.
 */
#include "physics/wobbo_collision.h"

#include <algorithm>
#include <utility>

#include "physics/wobbo_assert.h"

namespace slime {

// A negative count would turn into a huge size_t, so it gives an empty list instead.
WobboCollision::WobboCollision(int32_t count) : contacts(count > 0 ? size_t(count) : 0) {}

WobboCollision::WobboCollision(std::vector<WobboContact>&& contactList) : contacts(std::move(contactList)) {}

// Swapping with a temporary frees the buffer, which vector::clear() would keep.
void WobboCollision::Clear() { std::vector<WobboContact>().swap(contacts); }

WobboBody* WobboCollision::GetOtherBody(const WobboBody* body) const {
    return contacts.empty() ? nullptr : contacts.front().GetOtherBody(body);
}

Collider* WobboCollision::GetOtherCollider(const Collider* collider) const {
    return contacts.empty() ? nullptr : contacts.front().GetOtherCollider(collider);
}

Transform* WobboCollision::GetOtherTransform(const Transform* transform) const {
    return contacts.empty() ? nullptr : contacts.front().GetOtherTransform(transform);
}

// ---- the list ----

WobboCollisionList& WobboCollisionList::operator=(const WobboCollisionList& other) {
    // Self-assignment changes nothing, so it need not cost the lookup.
    if (this != &other) {
        items_ = other.items_;
        forgetLookup();
    }
    return *this;
}

void WobboCollisionList::clear() {
    // The table of a crowd is kept from step to step while the crowd lasts, and goes after the
    // first step that did without it.
    if (used_ == 0 && !slots_.empty()) std::vector<Slot>().swap(slots_);
    items_.clear();
    forgetLookup();
}

void WobboCollisionList::assign(size_t count, const value_type& collision) {
    items_.assign(count, collision);
    forgetLookup();
}

void WobboCollisionList::forgetLookup() {
    // With no filled slot the table is already blank, and the pass over it is saved.
    if (used_ != 0) std::fill(slots_.begin(), slots_.end(), Slot{});  // keeps the storage
    used_ = 0;
    indexed_ = 0;
}

size_t WobboCollisionList::probe(uintptr_t key) const {
    // Linear probing from the key's hash; the table is never more than half full.
    const size_t mask = slots_.size() - 1;
    // The shift drops the low bit that tells a body key from a record key; the comparisons below
    // still use the whole key, so the two kinds never match each other.
    size_t i = size_t(uint64_t(key >> 4) * 0x9E3779B97F4A7C15ull) & mask;
    while (slots_[i].key != key && slots_[i].key != 0) i = (i + 1) & mask;
    return i;
}

const WobboCollisionList::Slot* WobboCollisionList::find(uintptr_t key) const {
    const Slot& slot = slots_[probe(key)];
    return slot.key == key ? &slot : nullptr;
}

// Needs a table with a free slot, which extendLookup provides. If records 3 and 7 share a body,
// its key keeps index 3, the same answer a walk gives.
void WobboCollisionList::insert(uintptr_t key, uint32_t index) {
    Slot& slot = slots_[probe(key)];
    if (slot.key == key) return;  // the first one stays
    slot = {key, index};
    ++used_;
}

// Body keys depend on which side the owner is, so a different owner invalidates them all.
void WobboCollisionList::extendLookup(const WobboBody& owner) {
    if (owner_ != &owner) {
        forgetLookup();
        owner_ = &owner;
    }
    // Two keys per record at most, the table at most half full.
    if ((used_ + 2 * (items_.size() - indexed_)) * 2 > slots_.size()) {
        // For 32 records the length becomes 128, room for 64 keys at half load; the 33rd record
        // makes it 256. Slot positions depend on the length, so indexing restarts from record 0.
        size_t length = 64;
        while (length < items_.size() * 4) length *= 2;
        slots_.assign(length, Slot{});
        used_ = 0;
        indexed_ = 0;
    }
    for (; indexed_ < items_.size(); ++indexed_) {
        const WobboCollision* collision = items_[indexed_].get();
        if (!collision) continue;
        const auto index = uint32_t(indexed_);
        insert(reinterpret_cast<uintptr_t>(collision), index);
        if (const WobboBody* body = collision->GetOtherBody(&owner))
            insert(reinterpret_cast<uintptr_t>(body) | 1, index);
    }
}

const WobboCollisionList::value_type* WobboCollisionList::firstWith(const WobboBody& owner, const WobboBody* body) {
    const auto walk = [&]() -> const value_type* {
        for (const value_type& collision : items_)
            if (collision && collision->GetOtherBody(&owner) == body) return &collision;
        return nullptr;
    };
    // Records without another body get no body key, so a null body can only be found by walking.
    if (items_.size() < kLookupFrom || !body) return walk();
    extendLookup(owner);
    const Slot* slot = find(reinterpret_cast<uintptr_t>(body) | 1);
    if (!slot) return nullptr;
    const value_type& collision = items_[slot->index];
    // The body it was listed for may have died since (its side reads empty now): then walk.
    return collision && collision->GetOtherBody(&owner) == body ? &collision : walk();
}

bool WobboCollisionList::contains(const WobboBody& owner, const WobboCollision* collision) {
    if (items_.size() < kLookupFrom || !collision)
        return std::any_of(items_.begin(), items_.end(),
                           [collision](const value_type& listed) { return listed.get() == collision; });
    extendLookup(owner);
    return find(reinterpret_cast<uintptr_t>(collision)) != nullptr;
}

CollisionEvent::SubscriptionId CollisionEvent::subscribe(CollisionEventHandler handler) {
    if (!handler) return 0;
    const SubscriptionId id = nextId_++;
    entries_.push_back({id, std::make_unique<CollisionEventHandler>(std::move(handler))});
    ++live_;
    return id;
}

void CollisionEvent::remove(Entry& entry) {
    // A second removal must neither move the stamp nor lower the live count again.
    if (entry.removedAt != 0) return;
    // A raise running now still calls it (it was in the list when the raise began).
    entry.removedAt = raiseSerial_ == 0 ? 1 : raiseSerial_;
    --live_;
}

void CollisionEvent::unsubscribe(SubscriptionId id) {
    if (id == 0) return;
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || it->removedAt != 0) return;
    // Erasing now would shift later entries under the index of the running loop, and could destroy
    // the handler being executed.
    if (raising_ > 0) {
        remove(*it);
        return;
    }
    entries_.erase(it);
    --live_;
}

void CollisionEvent::clear() {
    if (raising_ == 0) {
        entries_.clear();
        live_ = 0;
        return;
    }
    for (Entry& e : entries_) remove(e);
}

void CollisionEvent::raise(WobboCollision& collision) {
    // If a handler in raise 5 removes an entry, the stamp is 5: raise 5 still calls it, since 5 <
    // 5 is false, while a nested raise 6 skips it.
    const uint64_t serial = ++raiseSerial_;
    const size_t count = entries_.size();  // later subscriptions wait for the next raise
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
        // Removed before this raise began: not in its list.
        if (entries_[i].removedAt != 0 && entries_[i].removedAt < serial) continue;
        // Indexed afresh each time because a subscribing handler may reallocate entries_; the
        // boxed handler itself stays put.
        CollisionEventHandler& handler = *entries_[i].handler;
        handler(collision);
    }
    if (--raising_ == 0)
        std::erase_if(entries_, [](const Entry& e) { return e.removedAt != 0; });
}

#ifdef SLIME_CHECKED
void CollisionEvent::validate() const {
    size_t live = 0;
    SubscriptionId previous = 0;
    for (const Entry& e : entries_) {
        SLIME_ASSERT(e.handler && *e.handler, "a collision subscriber without a handler");
        // Holds because ids only grow, new entries go to the back and erasing keeps the order.
        SLIME_ASSERT(e.id > previous, "collision subscribers out of subscription order");
        SLIME_ASSERT(raising_ > 0 || e.removedAt == 0, "an unsubscribed handler outlived its raise");
        previous = e.id;
        if (e.removedAt == 0) ++live;
    }
    SLIME_ASSERT(live == live_, "the collision subscriber count does not match the list");
}
#endif

}  // namespace slime
