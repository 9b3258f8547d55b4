#include "physics/wobbo_collision.h"

#include <algorithm>
#include <utility>

#include "physics/wobbo_assert.h"

namespace slime {

WobboCollision::WobboCollision(int32_t count) : contacts(count > 0 ? size_t(count) : 0) {}

WobboCollision::WobboCollision(std::vector<WobboContact>&& contactList) : contacts(std::move(contactList)) {}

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

CollisionEvent::SubscriptionId CollisionEvent::subscribe(CollisionEventHandler handler) {
    if (!handler) return 0;
    const SubscriptionId id = nextId_++;
    entries_.push_back({id, std::make_unique<CollisionEventHandler>(std::move(handler))});
    ++live_;
    return id;
}

void CollisionEvent::remove(Entry& entry) {
    if (entry.removedAt != 0) return;
    // A raise running now still calls it (it was in the list when the raise began).
    entry.removedAt = raiseSerial_ == 0 ? 1 : raiseSerial_;
    --live_;
}

void CollisionEvent::unsubscribe(SubscriptionId id) {
    if (id == 0) return;
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || it->removedAt != 0) return;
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
    const uint64_t serial = ++raiseSerial_;
    const size_t count = entries_.size();  // later subscriptions wait for the next raise
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
        // Removed before this raise began: not in its list.
        if (entries_[i].removedAt != 0 && entries_[i].removedAt < serial) continue;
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
        SLIME_ASSERT(e.id > previous, "collision subscribers out of subscription order");
        SLIME_ASSERT(raising_ > 0 || e.removedAt == 0, "an unsubscribed handler outlived its raise");
        previous = e.id;
        if (e.removedAt == 0) ++live;
    }
    SLIME_ASSERT(live == live_, "the collision subscriber count does not match the list");
}
#endif

}  // namespace slime
