/*
 * Finds the other side of a collision from its first contact, and keeps event subscribers in a
 * copy-on-write list. A change builds a whole new list and publishes it atomically, while readers
 * work on the list they loaded, so no lock is held while handlers run.
 */
#include "physics/wobbo_collision.h"

#include <utility>

namespace slime {

// A negative count would turn into a huge size_t, so it gives an empty list instead.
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

// Starts with an empty list rather than a null pointer, so readers can dereference it without a
// check.
CollisionEvent::CollisionEvent() : list_(std::make_shared<const List>()) {}

CollisionEvent::SubscriptionId CollisionEvent::subscribe(CollisionEventHandler handler) {
    if (!handler) return 0;
    // Taken once before the loop, so retries keep the same id; counting starts at 1 because 0
    // means not subscribed.
    const SubscriptionId id = nextId_.fetch_add(1);
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        // The handler is copied, not moved, since a failed exchange needs it again.
        next->push_back({id, handler});
        // On failure `current` is reloaded with the list someone else published; rebuild from it.
        if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return id;
    }
}

void CollisionEvent::unsubscribe(SubscriptionId id) {
    if (id == 0) return;
    std::shared_ptr<const List> current = list_.load();
    for (;;) {
        bool found = false;
        auto next = std::make_shared<List>();
        next->reserve(current->size());
        for (const Entry& e : *current) {
            if (e.id == id)
                found = true;
            else
                next->push_back(e);
        }
        if (!found) return;
        if (list_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void CollisionEvent::clear() { list_.store(std::make_shared<const List>()); }

void CollisionEvent::raise(WobboCollision& collision) const {
    // Holding the snapshot keeps its handlers alive during the calls; one unsubscribed midway is
    // still called if its turn has not come.
    const std::shared_ptr<const List> snapshot = list_.load();
    for (const Entry& e : *snapshot) e.handler(collision);
}

bool CollisionEvent::hasSubscribers() const { return !list_.load()->empty(); }

size_t CollisionEvent::subscriberCount() const { return list_.load()->size(); }

}  // namespace slime
