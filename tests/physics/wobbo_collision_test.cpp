#include "physics/wobbo_collision.h"

#include <gtest/gtest.h>

#include <vector>

#include "physics/collider_scene.h"

namespace slime {
namespace {

using testing::ColliderScene;

// The tangent is the normal turned a quarter counterclockwise, (x, y) to (-y, x), so (0.6, 0.8)
// gives (-0.8, 0.6).
TEST(WobboContact, NormalSetsTangentAndClearKeepsResponseFields) {
    ColliderScene s;
    BoxCollider& a = s.box({1, 1});
    WobboContact c;
    EXPECT_EQ(c.bodyApm, -1);
    EXPECT_EQ(c.bodyBpmA, -1);
    EXPECT_EQ(c.bodyBpmB, -1);
    c.setNormal({0.6f, 0.8f});
    EXPECT_EQ(c.tangent(), Vec2(-0.8f, 0.6f));

    c.colliderA = &a;
    c.transformA = &a.transform();
    c.bodyApm = 3;
    c.hitPoint = c.R = c.R2 = {1, 2};
    c.scalarAB = 0.5f;
    c.penetration = 0.25f;
    c.toi = 0.4f;
    c.mtv = {0, 1};
    c.numContacts = 2;
    c.ignore = true;
    // Clear() drops the identities and the geometry. The vertex index goes back to -1 rather than
    // 0, because 0 is a real vertex.
    c.Clear();
    EXPECT_EQ(c.colliderA.get(), nullptr);
    EXPECT_EQ(c.transformA, nullptr);
    EXPECT_EQ(c.bodyApm, -1);
    EXPECT_EQ(c.hitPoint, Vec2());
    EXPECT_EQ(c.R2, Vec2());
    EXPECT_EQ(c.normal(), Vec2());
    EXPECT_EQ(c.tangent(), Vec2());
    EXPECT_EQ(c.scalarAB, 0.f);
    EXPECT_EQ(c.penetration, 0.f);
    // Kept.
    EXPECT_EQ(c.toi, 0.4f);
    EXPECT_EQ(c.mtv, Vec2(0, 1));
    EXPECT_EQ(c.numContacts, 2.f);
    EXPECT_TRUE(c.ignore);
}

// "None" counts as an identity: the other of nullptr is side B when side A is empty.
TEST(WobboContact, OtherSideLookupsTreatNoneAsAnIdentity) {
    ColliderScene s;
    BoxCollider& a = s.box({1, 1});
    BoxCollider& b = s.box({1, 1});
    BoxCollider& stranger = s.box({1, 1});
    WobboContact c;
    c.colliderA = &a;
    c.colliderB = &b;
    c.transformA = &a.transform();
    c.transformB = &b.transform();
    EXPECT_EQ(c.GetOtherCollider(&a), &b);
    EXPECT_EQ(c.GetOtherCollider(&b), &a);
    // A collider that matches neither side gives nullptr, the same answer as a matched side whose
    // opposite is empty, so callers can't tell the two apart.
    EXPECT_EQ(c.GetOtherCollider(&stranger), nullptr);
    EXPECT_EQ(c.GetOtherTransform(&a.transform()), &b.transform());
    EXPECT_EQ(c.GetOtherTransform(&stranger.transform()), nullptr);
    EXPECT_EQ(c.GetOtherBody(nullptr), nullptr);  // both bodies none: the other of none is none

    WobboContact circle;  // a circle side A has no collider reference here
    circle.colliderB = &b;
    EXPECT_EQ(circle.GetOtherCollider(nullptr), &b);

    // Destroyed colliders read as none.
    destroy(b.gameObject());
    s.scene.frame(0.02f);
    // c was not touched since b was destroyed; its side B now reads as none. The other of a is
    // therefore none, and nullptr matches side B and yields a.
    EXPECT_EQ(c.GetOtherCollider(&a), nullptr);
    EXPECT_EQ(c.GetOtherCollider(nullptr), &a);
}

// A move carries every field over and leaves the source's references empty; a destroyed collider
// still empties the moved references.
TEST(WobboContact, AMoveCarriesEverythingOverAndEmptiesTheSource) {
    ColliderScene s;
    BoxCollider& a = s.box({1, 1});
    BoxCollider& b = s.box({2, 1});
    WobboContact c;
    c.colliderA = &a;
    c.colliderB = &b;
    c.transformA = &a.transform();
    c.bodyApm = 3;
    c.bodyBpmA = 4;
    c.hitPoint = {1, 2};
    c.penetration = 0.25f;
    c.toi = 0.4f;
    c.setNormal({0, 1});
    c.passedThrough = true;
    const WobboContact copy = c;
    WobboContact moved = std::move(c);
    EXPECT_EQ(c.colliderA.get(), nullptr);
    EXPECT_EQ(c.colliderB.get(), nullptr);
    std::vector<WobboContact> list;
    list.push_back(copy);
    list.push_back(std::move(moved));
    list.erase(list.begin());  // moves the second onto the first
    ASSERT_EQ(list.size(), 1u);
    const WobboContact& kept = list.front();
    EXPECT_EQ(kept.colliderA.get(), &a);
    EXPECT_EQ(kept.colliderB.get(), &b);
    EXPECT_EQ(kept.transformA, &a.transform());
    EXPECT_EQ(kept.bodyApm, 3);
    EXPECT_EQ(kept.bodyBpmA, 4);
    EXPECT_EQ(kept.hitPoint, Vec2(1, 2));
    EXPECT_EQ(kept.penetration, 0.25f);
    EXPECT_EQ(kept.toi, 0.4f);
    EXPECT_EQ(kept.tangent(), Vec2(-1, 0));
    EXPECT_TRUE(kept.passedThrough);
    destroy(b.gameObject());
    s.scene.runFrames(1);  // destruction happens at the end of the frame
    EXPECT_EQ(kept.colliderB.get(), nullptr);
}

// The identity of a contact is its two colliders plus the vertex of side A. The edge on side B is
// left out, so a vertex that slides on to a neighbouring edge still compares equal.
TEST(WobboContact, CompareMatchesColliderVertexAndCollider) {
    ColliderScene s;
    BoxCollider& a = s.box({1, 1});
    BoxCollider& b = s.box({1, 1});
    WobboContact x, y;
    x.colliderA = y.colliderA = &a;
    x.colliderB = y.colliderB = &b;
    x.bodyApm = y.bodyApm = 2;
    x.bodyBpmA = 0;
    y.bodyBpmA = 1;  // another edge of the same collider: still the same contact
    EXPECT_TRUE(x.Compare(y));
    y.bodyApm = 3;
    EXPECT_FALSE(x.Compare(y));
    // Restored first, so that colliderB is the sole reason for the next mismatch.
    y.bodyApm = 2;
    y.colliderB = &a;
    EXPECT_FALSE(x.Compare(y));
}

TEST(WobboCollision, ConstructorsLookupsAndClear) {
    ColliderScene s;
    BoxCollider& a = s.box({1, 1});
    BoxCollider& b = s.box({1, 1});
    EXPECT_TRUE(WobboCollision().contacts.empty());
    EXPECT_EQ(WobboCollision(3).contacts.size(), 3u);

    std::vector<WobboContact> list(2);
    list[0].colliderA = &a;
    list[0].colliderB = &b;
    list[1].colliderA = &b;  // only the first contact is read
    // Taken before the move, since the list can't be relied on for its buffer afterwards. Equal
    // pointers prove that the constructor took over the allocation.
    const WobboContact* storage = list.data();
    WobboCollision collision(std::move(list));
    EXPECT_EQ(collision.contacts.data(), storage) << "stored, not copied";
    EXPECT_EQ(collision.GetOtherCollider(&a), &b);
    EXPECT_EQ(collision.GetOtherCollider(&b), &a);
    EXPECT_EQ(collision.GetOtherBody(nullptr), nullptr);

    collision.Clear();
    EXPECT_TRUE(collision.contacts.empty());
    // With no contacts left there is no first one to read, so the lookups have to check for an
    // empty list and answer nullptr.
    EXPECT_EQ(collision.GetOtherCollider(&a), nullptr);
    EXPECT_EQ(collision.GetOtherTransform(nullptr), nullptr);
}

TEST(CollisionEvent, RaisesInSubscriptionOrderAndUnsubscribes) {
    CollisionEvent event;
    std::vector<int> calls;
    EXPECT_FALSE(event.hasSubscribers());
    const auto first = event.subscribe([&](WobboCollision&) { calls.push_back(1); });
    const auto second = event.subscribe([&](WobboCollision& c) {
        calls.push_back(2);
        c.ignore = true;  // subscribers may suppress the response
    });
    event.subscribe([&](WobboCollision&) { calls.push_back(3); });
    // An empty handler is refused: it gets id 0 and is not added, so the count below stays at 3.
    // Unsubscribing 0 later is accordingly a no-op.
    EXPECT_EQ(event.subscribe(CollisionEventHandler{}), 0u);
    EXPECT_EQ(event.subscriberCount(), 3u);

    WobboCollision collision;
    event.raise(collision);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(collision.ignore);

    event.unsubscribe(second);
    // Repeating an id must not remove another subscriber; 1 and 3 are still called below.
    event.unsubscribe(second);  // already gone
    event.unsubscribe(0);
    calls.clear();
    event.raise(collision);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    event.unsubscribe(first);
    // The id of the third handler was not kept, so clear() is what removes it.
    event.clear();
    EXPECT_FALSE(event.hasSubscribers());
}

// A subscriber that unsubscribes itself and subscribes another mid-raise: this raise still calls the
// list as it was, the next one the new list.
TEST(CollisionEvent, ChangesDuringARaiseApplyFromTheNextRaise) {
    CollisionEvent event;
    std::vector<int> calls;
    // Declared ahead of the subscription because the handler captures it by reference; the id is
    // assigned once subscribe() returns and is read only when the event is raised.
    CollisionEvent::SubscriptionId self = 0;
    self = event.subscribe([&](WobboCollision&) {
        calls.push_back(1);
        // The handler goes on using its captures after taking itself off the list, so the raise
        // has to keep the old list, and this closure with it, alive until it is done.
        event.unsubscribe(self);
        event.subscribe([&](WobboCollision&) { calls.push_back(9); });
    });
    event.subscribe([&](WobboCollision&) { calls.push_back(2); });
    WobboCollision collision;
    event.raise(collision);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    event.raise(collision);
    // The new handler was appended after 2, hence the order 2, 9.
    EXPECT_EQ(calls, (std::vector<int>{2, 9}));
}

// Handlers changing the list mid-raise, outer and nested: each raise calls the list as it was
// when it began, and removals take effect (and free the entries) after the outermost raise.
TEST(CollisionEvent, RemovalsDuringNestedRaisesAreDeferred) {
    CollisionEvent event;
    std::vector<int> calls;
    WobboCollision collision;
    CollisionEvent::SubscriptionId second = 0, third = 0;
    bool nested = false;
    event.subscribe([&](WobboCollision& c) {
        calls.push_back(1);
        if (nested) return;
        nested = true;
        event.unsubscribe(third);  // removed before the nested raise: it skips it
        event.raise(c);
        event.unsubscribe(second);  // removed during the outer raise only: still called there
    });
    second = event.subscribe([&](WobboCollision&) { calls.push_back(2); });
    third = event.subscribe([&](WobboCollision&) { calls.push_back(3); });
    event.raise(collision);
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 2, 2, 3}));
    EXPECT_EQ(event.subscriberCount(), 1u);

    calls.clear();
    event.raise(collision);
    EXPECT_EQ(calls, (std::vector<int>{1}));

    // Clearing from inside a handler: the running raise finishes its list, nothing is left after it.
    event.subscribe([&](WobboCollision&) {
        calls.push_back(4);
        event.clear();
        EXPECT_FALSE(event.hasSubscribers());
    });
    event.subscribe([&](WobboCollision&) { calls.push_back(5); });
    calls.clear();
    event.raise(collision);
    EXPECT_EQ(calls, (std::vector<int>{1, 4, 5}));
    calls.clear();
    event.raise(collision);
    EXPECT_TRUE(calls.empty());
#ifdef SLIME_CHECKED
    event.validate();
#endif
}

// A handler that subscribes many others while it runs keeps running safely as the list grows.
TEST(CollisionEvent, HandlerSurvivesTheListGrowingUnderIt) {
    CollisionEvent event;
    int added = 0;
    std::vector<int> seen;
    event.subscribe([&, token = std::vector<int>(64, 7)](WobboCollision&) {
        for (int i = 0; i < 100; ++i) event.subscribe([&](WobboCollision&) { ++added; });
        seen = token;  // reads its own captures after the list reallocated
    });
    WobboCollision collision;
    event.raise(collision);
    EXPECT_EQ(seen, std::vector<int>(64, 7));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(event.subscriberCount(), 101u);
}

}  // namespace
}  // namespace slime
