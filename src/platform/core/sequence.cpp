/*
 * Runs coroutines that pause on timed waits. Each co_await stores its wait in the promise of the
 * coroutine that paused. The runner keeps the outermost handle of a sequence and, on each tick,
 * follows the child links to the innermost one, tests its wait and resumes it. Frame ownership
 * passes from the Sequence object to the runner's record or to the awaiting promise's child link.
 * While a tick runs, stop and stopOwner only mark records dead, and the sweep after the pass frees
 * them.
 */
#include "platform/core/sequence.h"

#include <exception>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace slime {

void Sequence::promise_type::unhandled_exception() {
    try {
        // Rethrowing the current exception lets the handlers below sort it by type. Neither lets
        // it out again, so the coroutine goes on to its final suspend and an awaiting parent
        // continues as after a normal end.
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("timed sequence stopped by an exception: ") + e.what());
    } catch (...) {
        log::error("timed sequence stopped by an unknown exception");
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        // Overwriting the handle without this would leak the frame it holds.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void Sequence::await_suspend(Handle awaiting) {
    // Ownership must leave the awaited Sequence object: advance() destroys the child's frame when
    // it ends, and a handle still held here would destroy it a second time.
    Handle child = release();
    awaiting.promise().child = child;
    child.promise().parent = awaiting;
    awaiting.promise().waitKind = WaitKind::None;
    // The runner resumes the child (it starts suspended) as soon as it sees it.
    child.promise().waitKind = WaitKind::None;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    p.waitKind = kind;
    // Assigned for every kind of wait, so a timed wait also drops the predicate of an earlier
    // waitUntil.
    p.until = std::move(predicate);
    // The deadline counts from the moment of suspension: wait(2) reached at time 10 gives resumeAt
    // 12. If the frame that resumes it comes at 12.3, the next wait counts from 12.3.
    if (kind == Sequence::WaitKind::Scaled)
        p.resumeAt = Time::time() + seconds;
    else if (kind == Sequence::WaitKind::Realtime)
        p.resumeAt = Time::unscaledTime() + seconds;
}

WaitAwaiter wait(double seconds) { return {Sequence::WaitKind::Scaled, seconds, {}}; }
WaitAwaiter waitRealtime(double seconds) { return {Sequence::WaitKind::Realtime, seconds, {}}; }
WaitAwaiter nextFrame() { return {Sequence::WaitKind::NextFrame, 0, {}}; }
WaitAwaiter waitUntil(std::function<bool()> pred) { return {Sequence::WaitKind::Until, 0, std::move(pred)}; }

SequenceRunner::~SequenceRunner() { stopAll(); }

void SequenceRunner::destroyChain(Sequence::Handle root) {
    // Destroy from the innermost awaited sequence outwards.
    std::vector<Sequence::Handle> chain;
    // The handles are gathered first because each child link lives in a promise that goes away
    // with its frame.
    for (auto h = root; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

SequenceId SequenceRunner::start(Component* owner, Sequence seq) {
    // Id 0 stands for "not started"; nextId_ begins at 1.
    if (!seq.valid()) return 0;
    Record r{nextId_++, owner, seq.release()};
    // A sequence that ends without pausing gets no record. The caller still receives its id, for
    // which isRunning() is false.
    if (!advance(r, true)) {
        destroyChain(r.root);
        return r.id;
    }
    records_.push_back(r);
    return r.id;
}

bool SequenceRunner::advance(Record& r, bool initial) {
    // Walk to the innermost running sequence; resume while waits are satisfied (a finished child
    // hands control straight back to its parent within the same frame).
    for (;;) {
        Sequence::Handle h = r.root;
        while (h.promise().child) h = h.promise().child;
        auto& p = h.promise();
        bool ready = false;
        switch (p.waitKind) {
            case Sequence::WaitKind::None: ready = true; break;
            case Sequence::WaitKind::NextFrame: ready = !initial; break;
            case Sequence::WaitKind::Scaled: ready = !initial && Time::time() >= p.resumeAt; break;
            case Sequence::WaitKind::Realtime: ready = !initial && Time::unscaledTime() >= p.resumeAt; break;
            case Sequence::WaitKind::Until: ready = p.until && p.until(); break;
        }
        if (!ready) return true;
        // Cleared before resuming, because the coroutine may store its next wait during resume()
        // and clearing afterwards would wipe it.
        p.waitKind = Sequence::WaitKind::None;
        h.resume();
        if (!h.done()) {
            // Suspended again on a new wait (or on a new child): a child just attached runs now.
            if (h.promise().child) continue;
            // The new wait is left for the next tick, so a loop around wait(0) runs once per tick
            // instead of spinning here.
            return true;
        }
        if (h == r.root) return false;
        // Read before destroy(), since p refers into the frame about to go. With A awaiting B
        // awaiting C, the end of C clears B's child link, and the next round finds B innermost.
        Sequence::Handle parent = p.parent;
        parent.promise().child = nullptr;
        h.destroy();
        parent.promise().waitKind = Sequence::WaitKind::None;
        initial = true;  // the parent continues now; its next waits count from here
    }
}

void SequenceRunner::tick() {
    ticking_ = true;
    size_t n = records_.size();  // sequences started during this pass have already run once
    for (size_t i = 0; i < n; ++i) {
        Record& r = records_[i];
        if (r.dead) continue;
        // A sequence without an owner skips this test. The owner is dereferenced, so stopOwner()
        // must run before a component goes away.
        if (r.owner && !r.owner->gameObject().activeInHierarchy()) {
            r.dead = true;
            continue;
        }
        Record copy = r;  // advance may start new sequences, which can reallocate records_
        bool alive = advance(copy, false);
        // Indexed anew because r may dangle by now. The index still fits, as stops during the pass
        // erase nothing.
        if (!alive) records_[i].dead = true;
    }
    ticking_ = false;
    for (size_t i = 0; i < records_.size();) {
        if (records_[i].dead) {
            destroyChain(records_[i].root);
            records_.erase(records_.begin() + long(i));
        } else {
            ++i;
        }
    }
}

void SequenceRunner::stop(SequenceId id) {
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].id != id || records_[i].dead) continue;
        if (ticking_) {
            // Only marked, because the sequence being stopped may be the one now executing, whose
            // frame must not be destroyed under it.
            records_[i].dead = true;
        } else {
            destroyChain(records_[i].root);
            records_.erase(records_.begin() + long(i));
        }
        return;
    }
}

void SequenceRunner::stopOwner(const Component* owner) {
    for (size_t i = 0; i < records_.size();) {
        if (records_[i].owner == owner && !records_[i].dead) {
            if (ticking_) {
                records_[i].dead = true;
                ++i;
            } else {
                destroyChain(records_[i].root);
                records_.erase(records_.begin() + long(i));
            }
        } else {
            ++i;
        }
    }
}

bool SequenceRunner::isRunning(SequenceId id) const {
    for (auto& r : records_)
        if (r.id == id) return !r.dead;
    return false;
}

size_t SequenceRunner::runningCount() const {
    size_t n = 0;
    for (auto& r : records_) n += !r.dead;
    return n;
}

void SequenceRunner::stopAll() {
    for (auto& r : records_) destroyChain(r.root);
    records_.clear();
}

}  // namespace slime
