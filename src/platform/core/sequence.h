#pragma once
// Timed sequences: C++20 coroutines owned by a component and ended with it.
//
//   Sequence platform::shuttle() {
//       co_await wait(startWait);          // scaled seconds
//       for (;;) { ...; co_await wait(duration); }
//   }
//   startSequence(shuttle());
//
// A sequence runs synchronously up to its first co_await when started, and is resumed by the frame
// loop after update(). It ends when its owner is destroyed or its owner's object is deactivated.
// A sequence may co_await another Sequence; the inner one runs to completion first.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/portable.h"

namespace slime {

class Component;

class Sequence {
public:
    enum class WaitKind { None, Scaled, Realtime, NextFrame, Until };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0;  // scaled or unscaled clock, by waitKind
        std::function<bool()> until;
        coro::coroutine_handle<promise_type> child;   // inner sequence being awaited
        coro::coroutine_handle<promise_type> parent;  // set while this one is awaited

        Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine over (to the runner or to an awaiting parent).
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool valid() const { return bool(handle_); }

    // co_await on a Sequence runs it to completion inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

struct WaitAwaiter {
    Sequence::WaitKind kind;
    double seconds;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Scaled game seconds.
WaitAwaiter wait(double seconds);
// Real seconds, independent of the time scale.
WaitAwaiter waitRealtime(double seconds);
// Resumes in the next frame.
WaitAwaiter nextFrame();
// Resumes in the first frame in which pred() holds (checked once per frame, also right away).
WaitAwaiter waitUntil(std::function<bool()> pred);

using SequenceId = uint64_t;

// Owned by the scene; drives every running sequence once per frame.
class SequenceRunner {
public:
    ~SequenceRunner();
    SequenceId start(Component* owner, Sequence seq);
    void stop(SequenceId id);
    void stopOwner(const Component* owner);
    // Resumes every sequence whose wait is over. Called once per frame by the scene.
    void tick();
    bool isRunning(SequenceId id) const;
    size_t runningCount() const;
    void stopAll();

private:
    struct Record {
        SequenceId id;
        Component* owner;
        Sequence::Handle root;
        bool dead = false;
    };
    // Resumes the innermost awaited sequence of r if its wait is over; returns false when r ended.
    bool advance(Record& r, bool initial);
    static void destroyChain(Sequence::Handle root);
    std::vector<Record> records_;
    SequenceId nextId_ = 1;
    bool ticking_ = false;
};

}  // namespace slime
