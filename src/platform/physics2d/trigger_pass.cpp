// The physics world's trigger pass, after each Box2D step: every live collider's world shape, a
// sweep over their boxes for candidates, exact shape tests to decide the pairs, and the difference
// to the last pass as onTriggerEnter / Stay / Exit.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/physics_world_2d_impl.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

using namespace physics2d_detail;

namespace {

bool endsWith(const PhysicsWorld2D::Impl::Pair& p, uint32_t id) {
    return uint32_t(p.key >> 32) == id || uint32_t(p.key) == id;
}

}  // namespace

void PhysicsWorld2D::Impl::endPairsOf(uint32_t id, bool deliverExits) {
    if (!deliverExits) {
        std::erase_if(pairs, [id](const Pair& p) { return endsWith(p, id); });
        return;
    }
    // Its pairs end now, while the collider still exists; exactly once, in pair order.
    std::vector<Pair> ending;
    for (const Pair& p : pairs)
        if (endsWith(p, id)) ending.push_back(p);
    std::erase_if(pairs, [id](const Pair& p) { return endsWith(p, id); });
    for (const Pair& p : ending) {
        ColliderEntry* a = colliders.get(p.a);
        ColliderEntry* b = colliders.get(p.b);
        if (a && b) deliverTrigger(Event::Exit, *a->collider, *b->collider);
    }
}

void PhysicsWorld2D::Impl::deliverTrigger(Event kind, Collider& a, Collider& b) {
    auto call = [kind](Component& c, Collider& other) {
        switch (kind) {
            case Event::Enter: c.onTriggerEnter(other); break;
            case Event::Stay: c.onTriggerStay(other); break;
            case Event::Exit: c.onTriggerExit(other); break;
        }
    };
    forEachReceiver(a, [&](Component& c) { call(c, b); });
    forEachReceiver(b, [&](Component& c) { call(c, a); });
}

// ---- shapes ------------------------------------------------------------------------------------

void PhysicsWorld2D::Impl::updateShape(ColliderEntry& e) {
    if (!e.live) {
        e.shape = {};
        e.shapeDirty = true;
        return;
    }
    uint64_t version = e.collider->transform().worldVersion();
    if (e.shapeDirty || version != e.shapeVersion) {
        e.shape = e.collider->worldShape(e.worldPoints);
        e.shapeVersion = version;
        e.shapeDirty = false;
    }
    if (e.shape.type == WorldShape::Type::Polygon) e.shape.points = e.worldPoints.data();  // the table may have moved
    const Bounds& bb = e.shape.bounds;
    if (!std::isfinite(bb.min.x) || !std::isfinite(bb.min.y) || !std::isfinite(bb.max.x) || !std::isfinite(bb.max.y))
        e.shape = {};  // a broken pose or outline takes part in nothing until it is sane again
}

void PhysicsWorld2D::Impl::updateShapes() {
    for (ColliderEntry& e : colliders)
        if (e.collider) updateShape(e);
}

// ---- pairs ----------------------------------------------------------------------------------

// Candidates are the shapes whose boxes overlap, found by one sweep along x over the boxes sorted
// by their left edge; exact shape tests decide. Each pair is tested once, from its moving side (the
// one created first when both move). Taken in key order, the candidates meet last pass's pairs
// (sorted by key too) in one walk, for the crossing each pair had then, and come out sorted.
void PhysicsWorld2D::Impl::findPairs() {
    sweep.clear();
    for (auto it = colliders.begin(); it != colliders.end(); ++it) {
        const ColliderEntry& e = *it;
        if (e.collider && e.shape.type != WorldShape::Type::None)
            sweep.push_back({e.shape.bounds, it.handle().index, e.id, e.object, e.moving, e.trigger});
    }
    std::sort(sweep.begin(), sweep.end(),
              [](const SweepItem& a, const SweepItem& b) { return a.bounds.min.x < b.bounds.min.x; });
    const size_t n = sweep.size();
    movingAt.clear();
    for (size_t i = 0; i < n; ++i)
        if (sweep[i].moving) movingAt.push_back(uint32_t(i));
    candidates.clear();
    auto consider = [this](const SweepItem& p, const SweepItem& q) {
        if (!(p.moving || q.moving) || !(p.trigger || q.trigger) || p.object == q.object) return;
        if (q.bounds.min.y > p.bounds.max.y || p.bounds.min.y > q.bounds.max.y) return;
        const bool pTests = p.moving && (!q.moving || p.id < q.id);
        candidates.push_back({pairKey(p.id, q.id), pTests ? p.index : q.index, pTests ? q.index : p.index});
    };
    size_t nextMoving = 0;  // the first moving shape after the current one in the sweep
    for (size_t i = 0; i < n; ++i) {
        const SweepItem& p = sweep[i];
        while (nextMoving < movingAt.size() && movingAt[nextMoving] <= i) ++nextMoving;
        if (p.moving) {
            for (size_t j = i + 1; j < n && sweep[j].bounds.min.x <= p.bounds.max.x; ++j) consider(p, sweep[j]);
            continue;
        }
        // A resting shape only pairs with moving ones: walls of resting blocks cost nothing here.
        for (size_t m = nextMoving; m < movingAt.size() && sweep[movingAt[m]].bounds.min.x <= p.bounds.max.x; ++m)
            consider(p, sweep[movingAt[m]]);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });

    newPairs.clear();
    size_t last = 0;
    for (const Candidate& c : candidates) {
        while (last < pairs.size() && pairs[last].key < c.key) ++last;
        OverlapHint hint = last < pairs.size() && pairs[last].key == c.key ? pairs[last].hint : OverlapHint{};
        const ColliderEntry& a = *colliders.atIndex(c.tester);
        const ColliderEntry& b = *colliders.atIndex(c.other);
        if (!shapesOverlap(a.shape, b.shape, &hint)) continue;
        SlotHandle ha = colliders.handleAt(c.tester), hb = colliders.handleAt(c.other);
        if (a.id < b.id)
            newPairs.push_back({c.key, ha, hb, hint});
        else
            newPairs.push_back({c.key, hb, ha, hint});
    }
}

// Merges the last pass's pairs with this one's into events; a pair whose collider was interrupted
// in between exits and enters again.
void PhysicsWorld2D::Impl::diffPairs() {
    events.clear();
    auto interrupted = [&](const Pair& p) {
        return colliders.get(p.a)->interrupted || colliders.get(p.b)->interrupted;
    };
    auto push = [&](Event k, const Pair& p) { events.push_back({k, p}); };
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < newPairs.size()) {
        if (j == newPairs.size() || (i < pairs.size() && pairs[i].key < newPairs[j].key)) {
            push(Event::Exit, pairs[i++]);
        } else if (i == pairs.size() || newPairs[j].key < pairs[i].key) {
            push(Event::Enter, newPairs[j++]);
        } else {
            if (interrupted(newPairs[j])) {
                push(Event::Exit, pairs[i]);
                push(Event::Enter, newPairs[j]);
            } else {
                push(Event::Stay, newPairs[j]);
            }
            ++i;
            ++j;
        }
    }
    for (ColliderEntry& e : colliders) e.interrupted = false;
    pairs.swap(newPairs);
}

void PhysicsWorld2D::Impl::deliverEvents() {
    for (size_t k = 0; k < events.size(); ++k) {
        const TriggerEvent ev = events[k];  // by value: callbacks may add colliders
        ColliderEntry* ea = colliders.get(ev.pair.a);
        ColliderEntry* eb = colliders.get(ev.pair.b);
        if (!ea || !eb) continue;
        Collider& a = *ea->collider;
        Collider& b = *eb->collider;
        bool bothLive = stillLive(*ea) && stillLive(*eb);
        if (ev.kind == Event::Enter && !bothLive) {
            // Switched off by an earlier callback of this pass: the pair never began.
            auto it = std::lower_bound(pairs.begin(), pairs.end(), ev.pair);
            if (it != pairs.end() && it->key == ev.pair.key) pairs.erase(it);
            continue;
        }
        if (ev.kind == Event::Stay && !bothLive) continue;  // it exits in the next pass
        deliverTrigger(ev.kind, a, b);
    }
}

void PhysicsWorld2D::Impl::triggerPass() {
    updateShapes();
    findPairs();
    diffPairs();
    deliverEvents();
}

bool PhysicsWorld2D::Impl::stillLive(const ColliderEntry& e) const {
    const Collider& c = *e.collider;
    if (!c.isActiveAndEnabled() || chainPendingDestroy(c.gameObject())) return false;
    RigidBody2D* rb = e.rb;
    return !rb || !rb->body_ || rb->participates();
}

bool PhysicsWorld2D::Impl::pairListed(uint32_t a, uint32_t b) const {
    Pair probe{pairKey(a, b), {}, {}};
    auto it = std::lower_bound(pairs.begin(), pairs.end(), probe);
    return it != pairs.end() && it->key == probe.key;
}

}  // namespace slime
