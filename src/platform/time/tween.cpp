/*
 * Advances tweens once per frame and hands their eased values to setter callbacks. Creation
 * functions fill a TweenRecord and add it to the TweenPool of a TweenSystem; a TweenHandle keeps a
 * weak reference to the pool plus a slot, and looks the record up on each call. A pass goes from
 * update to step, begin (once per tween), advance and apply, with finish for the last loop.
 * Getters, setters and callbacks may add or kill tweens in the middle of it, so the code tests
 * `live` again after calling out, and records are erased only by compact, after the pass.
 */
#include "platform/time/tween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/time.h"

namespace slime {
namespace detail {

namespace {

// Every value type travels as up to four floats.
struct Value4 {
    // Components a type does not use stay 0 in both ends, so apply can interpolate all four
    // without knowing the type.
    float v[4] = {0, 0, 0, 0};
};

inline Value4 pack(float x) { return {{x, 0, 0, 0}}; }
inline Value4 pack(Vec2 x) { return {{x.x, x.y, 0, 0}}; }
inline Value4 pack(Vec3 x) { return {{x.x, x.y, x.z, 0}}; }
inline Value4 pack(Color x) { return {{x.r, x.g, x.b, x.a}}; }

template <class T>
T unpack(const Value4& p);
template <>
float unpack<float>(const Value4& p) { return p.v[0]; }
template <>
Vec2 unpack<Vec2>(const Value4& p) { return {p.v[0], p.v[1]}; }
template <>
Vec3 unpack<Vec3>(const Value4& p) { return {p.v[0], p.v[1], p.v[2]}; }
template <>
Color unpack<Color>(const Value4& p) { return {p.v[0], p.v[1], p.v[2], p.v[3]}; }

using AnySetter = std::variant<std::monostate, std::function<void(float)>, std::function<void(Vec2)>,
                               std::function<void(Vec3)>, std::function<void(Color)>>;
using AnyGetter = std::variant<std::monostate, std::function<float()>, std::function<Vec2()>, std::function<Vec3()>,
                               std::function<Color()>>;

// Recovers the argument type from a setter's std::function type, so the visitor in apply can pick
// the matching unpack.
template <class F>
struct SetterArg;
template <class A>
struct SetterArg<std::function<void(A)>> {
    using type = A;
};

// Negative, NaN and infinite times become 0, since NaN fails `s > 0` too. The rest of the code can
// rely on finite times that are not negative.
float sanitizeSeconds(float s) { return s > 0 && std::isfinite(s) ? s : 0.f; }

// A loop end runs callbacks; more than this many in one frame and the rest of the whole loops are
// skipped at once.
constexpr int kMaxLoopEndsPerFrame = 64;

// Frame times are sums of floats (50 frames of 0.02 s fall a hair short of 1 s); a loop or a delay
// this close to its end counts as over, so a 1 s tween ends on frame 50, not 51.
constexpr double kEndSlack = 1e-5;

}  // namespace

enum class TweenKind : uint8_t { Value, Path, Timer };

// Settings and progress of one tween. The handle's methods change the settings while it lives;
// elapsed and cycle move in advance, and kill or a zero duration may set cycle to the last loop.
struct TweenRecord {
    // False once the tween ended or was killed; its slot (and so its handles) goes at the end of the
    // frame's pass, so inside a pass a dead record stays where it was.
    bool live = false;
    TweenKind kind = TweenKind::Timer;
    AnySetter setter;
    AnyGetter getter;  // reads the start value when the tween starts; empty: `from` is fixed
    // With a getter, `from` is only a placeholder until begin overwrites it.
    Value4 from, to;
    bool shortestAngle = false;  // `to` is an angle in degrees, reached the short way round
    // Path: points[0] is the position at start, then the waypoints; lengths[i] is the path length
    // from points[0] to points[i].
    std::vector<Vec3> points;
    std::vector<float> lengths;

    double duration = 0;
    // Counts down before begin runs and plays no part once the tween has started.
    double delayLeft = 0;
    Ease ease = kDefaultEase;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    LifeTokenHandle target;  // empty: unbound
    std::function<void()> onComplete, onStepComplete;

    bool started = false;
    double elapsed = 0;  // seconds into the current loop
    int64_t cycle = 0;   // loops completed

    // An unbound tween is never gone; a bound one is as soon as its token no longer points at an
    // object.
    bool targetGone() const { return target && !target->target; }
};

// Must be owned by a shared_ptr: add builds handles from weak_from_this, which would be empty
// otherwise and leave the handles without effect.
class TweenPool : public std::enable_shared_from_this<TweenPool> {
public:
    TweenHandle add(TweenRecord rec);
    TweenRecord* find(SlotHandle h);
    void update();
    void kill(TweenRecord& r, bool complete);
    size_t activeCount() const;
    void killAll();

private:
    void step(TweenRecord& r);
    bool begin(TweenRecord& r);
    void advance(TweenRecord& r, double dt);
    void apply(TweenRecord& r, int64_t cycle, float t);
    void finish(TweenRecord& r);
    void callStepComplete(TweenRecord& r);
    static void die(TweenRecord& r) { r.live = false; }
    void compact();

    SlotMap<TweenRecord> records_;   // records stay in place while callbacks add tweens
    // Each handle here has a record in records_, dead or alive, because compact erases a record
    // and drops its handle together. The unchecked `*records_.get(h)` calls depend on that.
    std::vector<SlotHandle> order_;  // records in creation order
};

// Calls neither getter nor setter; the start value is read when a later update first gets past the
// delay.
TweenHandle TweenPool::add(TweenRecord rec) {
    rec.live = true;
    SlotHandle h = records_.insert(std::move(rec));
    order_.push_back(h);
    return TweenHandle(weak_from_this(), h);
}

// Hides dead records still waiting for compact, so calls through a handle stop having effect the
// moment the tween dies.
TweenRecord* TweenPool::find(SlotHandle h) {
    TweenRecord* r = records_.get(h);
    return r && r->live ? r : nullptr;
}

size_t TweenPool::activeCount() const {
    size_t n = 0;
    for (SlotHandle h : order_) {
        const TweenRecord& r = *records_.get(h);
        // A target may have vanished since the last pass, leaving its record marked live; such a
        // record is not counted.
        n += r.live && !r.targetGone();
    }
    return n;
}

// Only marks the records, so a callback can call it during update without pulling the current
// record away. The next compact erases them.
void TweenPool::killAll() {
    for (SlotHandle h : order_) die(*records_.get(h));
}

void TweenPool::update() {
    // Tweens added by callbacks during this pass lie beyond n and wait for the next frame.
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) step(*records_.get(order_[i]));
    compact();
}

void TweenPool::compact() {
    // Filters in place and keeps creation order: of A, B and C with B dead, A and C move to the
    // front and the tail is cut. The write index never passes the read index.
    size_t w = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        SlotHandle h = order_[i];
        const TweenRecord& r = *records_.get(h);
        if (r.live && !r.targetGone()) {
            order_[w++] = h;
            continue;
        }
        records_.erase(h);  // drops the callbacks and what they captured
    }
    order_.resize(w);
}

void TweenPool::step(TweenRecord& r) {
    if (!r.live) return;
    // Checked before anything is called, so a tween bound to a destroyed object does not run its
    // getter or setter again.
    if (r.targetGone()) {
        die(r);
        return;
    }
    double dt = r.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Written as a negation so that NaN becomes 0 as well as negative time. A zero step still goes
    // on, so a tween without delay starts and sets its value while time stands still.
    if (!(dt > 0)) dt = 0;
    if (!r.started) {
        if (r.delayLeft > 0) {
            // With 0.05 s of delay and 0.02 s frames, the third frame leaves -0.01, and the tween
            // starts with 0.01 s already run. A rest within the slack leaves dt a hair below zero
            // instead.
            r.delayLeft -= dt;
            if (r.delayLeft > kEndSlack) return;
            dt = -r.delayLeft;  // the rest of this frame already counts
            r.delayLeft = 0;
        }
        if (!begin(r) || !r.live) return;
    }
    advance(r, dt);
}

// Fixes the start state once. Reading the getter here rather than at creation makes a delayed
// tween start from the value current when its delay ends. Returns false if the getter killed the
// tween.
bool TweenPool::begin(TweenRecord& r) {
    r.started = true;
    std::visit(
        [&r](auto& get) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(get)>, std::monostate>)
                if (get) r.from = pack(get());
        },
        r.getter);
    if (!r.live) return false;  // the getter killed it
    // Rewrites `to` as the start plus the wrapped difference, so plain interpolation takes the
    // short way: from 350 to 10, a difference of -340 wrapped to 20 makes `to` 370.
    if (r.shortestAngle) r.to.v[0] = r.from.v[0] + mathf::wrapAngle(r.to.v[0] - r.from.v[0]);
    if (r.kind == TweenKind::Path) {
        r.points[0] = {r.from.v[0], r.from.v[1], r.from.v[2]};
        // Running sums: points at 0, 3 and 7 along one axis give lengths 0, 3 and 7. The first
        // point had to be replaced beforehand, as the first segment starts there.
        r.lengths.assign(r.points.size(), 0.f);
        for (size_t i = 1; i < r.points.size(); ++i)
            r.lengths[i] = r.lengths[i - 1] + Vec3::distance(r.points[i - 1], r.points[i]);
    }
    return true;
}

// Computes the value at fraction t of the given cycle and passes it to the setter. The setter may
// kill the tween, so callers test r.live afterwards before going on.
void TweenPool::apply(TweenRecord& r, int64_t cycle, float t) {
    if (r.kind == TweenKind::Timer) return;
    // Odd Yoyo cycles run the same curve in reverse: t = 0.25 is eased as 0.75, and t = 1 lands on
    // the start. A Yoyo tween with two loops thus ends where it began.
    const bool backward = r.loopType == LoopType::Yoyo && (cycle & 1);
    const float p = applyEase(r.ease, backward ? 1 - t : t);
    // Incremental loops shift by the full distance for each completed cycle: from 0 to 10, halfway
    // through cycle 2 with p = 0.5, gives 5 + 20 = 25.
    const float lap = r.loopType == LoopType::Incremental ? static_cast<float>(cycle) : 0.f;
    Value4 v;
    if (r.kind == TweenKind::Value) {
        // from * (1 - p) + to * p lands exactly on both ends.
        for (int k = 0; k < 4; ++k)
            v.v[k] = r.from.v[k] * (1 - p) + r.to.v[k] * p + (r.to.v[k] - r.from.v[k]) * lap;
    } else {
        const float total = r.lengths.back();
        // Taking the last point as the default makes p = 1 land on it exactly, without rounding
        // from the segment arithmetic.
        Vec3 pos = r.points.back();
        if (p < 1 && total > 0) {
            // Progress is measured along the path length, not per waypoint, so long and short
            // segments are crossed at the same speed under a linear ease.
            const float d = std::max(p, 0.f) * total;
            // First point whose distance from the start exceeds d ends the segment d lies on.
            auto it = std::upper_bound(r.lengths.begin(), r.lengths.end(), d);
            // With lengths {0, 3, 7} and d = 5, the search finds index 2 and u = (5 - 3) / 4 =
            // 0.5. If rounding lifts d to the total, nothing exceeds it and the last segment is
            // used. Repeated waypoints have equal lengths, so the search steps over them.
            size_t i = it == r.lengths.end() ? r.lengths.size() - 1 : static_cast<size_t>(it - r.lengths.begin());
            if (i == 0) i = 1;
            const float seg = r.lengths[i] - r.lengths[i - 1];
            // A segment of zero length has no fraction to compute; 1 picks its end and avoids
            // dividing by zero.
            const float u = seg > 0 ? (d - r.lengths[i - 1]) / seg : 1.f;
            pos = Vec3::lerp(r.points[i - 1], r.points[i], u);
        } else if (total <= 0) {
            // All points coincide, so there is no distance to travel.
            pos = r.points.front();
        }
        pos += (r.points.back() - r.points.front()) * lap;
        v = pack(pos);
    }
    std::visit(
        [&v](auto& set) {
            using F = std::decay_t<decltype(set)>;
            if constexpr (!std::is_same_v<F, std::monostate>) {
                if (set) set(unpack<typename SetterArg<F>::type>(v));
            }
        },
        r.setter);
}

void TweenPool::callStepComplete(TweenRecord& r) {
    if (!r.onStepComplete) return;
    // Moved out while it runs: the callback may replace itself or kill the tween.
    std::function<void()> fn = std::move(r.onStepComplete);
    // A moved-from std::function has an unspecified state, and the test after the call needs to
    // see it empty unless the callback installed a new one.
    r.onStepComplete = nullptr;
    fn();
    // Puts the callback back for the next loop, unless the tween died or a replacement was set
    // meanwhile.
    if (r.live && !r.onStepComplete) r.onStepComplete = std::move(fn);
}

// Ends the tween in a fixed order: final value, step callback, completion callback. If the setter
// kills the tween while receiving the final value, neither callback runs.
void TweenPool::finish(TweenRecord& r) {
    apply(r, r.cycle, 1);
    if (!r.live) return;
    // Dead before the callbacks run: inside them the tween is no longer active, and a kill is a no-op.
    std::function<void()> stepDone = std::move(r.onStepComplete);
    std::function<void()> done = std::move(r.onComplete);
    r.onStepComplete = nullptr;
    r.onComplete = nullptr;
    die(r);
    if (stepDone) stepDone();
    if (done) done();
}

void TweenPool::advance(TweenRecord& r, double dt) {
    if (r.duration <= kEndSlack) {  // zero length (shorter than the slack would never end a loop)
        // All loops end at once: with three loops, cycle jumps to 2, so the final value fits the
        // loop type and the step callback runs once, not three times.
        if (r.loops >= 0) {
            r.cycle = r.loops - 1;
            finish(r);
            return;
        }
        // An endless tween of zero length completes one cycle per frame, as looping here until
        // time ran out would never end.
        apply(r, r.cycle, 1);
        if (!r.live) return;
        ++r.cycle;
        callStepComplete(r);
        return;
    }
    r.elapsed += dt;
    int loopEnds = 0;
    // One long frame can end several loops: with a duration of 0.5 and 1.2 s elapsed, two loops
    // end, each with its own step callback, and 0.2 s carries over.
    while (r.elapsed >= r.duration - kEndSlack) {
        // Compared with >= because setLoops may lower the count while the tween runs; it then
        // finishes at the next loop end. Time left over after the last loop is dropped.
        if (r.loops >= 0 && r.cycle >= r.loops - 1) {
            finish(r);
            return;
        }
        if (++loopEnds > kMaxLoopEndsPerFrame) {
            // The floor is 0 when elapsed lies just under the duration but within the slack; at
            // least 1 guarantees that the loop makes progress.
            double whole = std::max(1.0, std::floor(r.elapsed / r.duration));
            // Stops the jump at the last loop, so that one still ends through finish and its
            // callbacks. The check above ensures at least one loop is left to skip.
            if (r.loops >= 0) whole = std::min(whole, double(r.loops - 1 - r.cycle));
            r.cycle += static_cast<int64_t>(whole);
            r.elapsed = std::max(0.0, r.elapsed - whole * r.duration);
            continue;
        }
        r.elapsed -= r.duration;
        // The end value is applied before cycle goes up, because direction and lap shift depend on
        // the cycle that is ending.
        apply(r, r.cycle, 1);
        if (!r.live) return;
        ++r.cycle;
        callStepComplete(r);
        if (!r.live) return;
    }
    apply(r, r.cycle, static_cast<float>(r.elapsed / r.duration));
}

// Without `complete` the tween just stops: no setter call, no callbacks. The same holds when the
// target is gone, since the setter may refer to the destroyed object.
void TweenPool::kill(TweenRecord& r, bool complete) {
    if (!complete || r.targetGone()) {
        die(r);
        return;
    }
    // Even an immediate finish needs begin: it reads the start value that Yoyo and Incremental
    // ends depend on, and fills the path lengths that apply reads.
    if (!r.started) {
        r.delayLeft = 0;
        if (!begin(r) || !r.live) return;
    }
    // Jumps to the last loop, so four Yoyo loops end on cycle 3, back at the start. An endless
    // tween finishes on its current cycle.
    if (r.loops >= 0) r.cycle = r.loops - 1;
    finish(r);
}

}  // namespace detail

using detail::TweenKind;
using detail::TweenRecord;

// ---- handle -------------------------------------------------------------------------------

namespace {
// Runs fn on the live record, or skips it if the pool or the tween is gone. It returns the handle
// either way, so calls can be chained without checks.
template <class Fn>
TweenHandle withRecord(const TweenHandle& h, const std::weak_ptr<detail::TweenPool>& pool, SlotHandle record,
                       Fn&& fn) {
    if (auto p = pool.lock())
        if (TweenRecord* r = p->find(record)) fn(*r);
    return h;
}
}  // namespace

bool TweenHandle::isActive() const {
    auto p = pool_.lock();
    if (!p) return false;
    TweenRecord* r = p->find(record_);
    // A destroyed target counts as inactive at once, though the record is marked dead only in the
    // next pass.
    return r && !r->targetGone();
}

TweenHandle TweenHandle::setEase(Ease ease) const {
    return withRecord(*this, pool_, record_, [ease](TweenRecord& r) mutable {
        if (!isValidEase(ease)) {
            log::warning("tween: unknown ease " + std::to_string(static_cast<int>(ease)) + ", using out-quadratic");
            ease = kDefaultEase;
        }
        r.ease = ease;
    });
}

TweenHandle TweenHandle::setDelay(float seconds) const {
    return withRecord(*this, pool_, record_, [seconds](TweenRecord& r) {
        // Before the start this replaces whatever delay is left; afterwards it is ignored.
        if (!r.started) r.delayLeft = detail::sanitizeSeconds(seconds);
    });
}

TweenHandle TweenHandle::setLoops(int loops, LoopType type) const {
    return withRecord(*this, pool_, record_, [loops, type](TweenRecord& r) mutable {
        // -1 means forever; 0 and other negative counts become one loop.
        r.loops = loops == -1 ? -1 : std::max(loops, 1);
        int t = static_cast<int>(type);
        if (t < 0 || t > 2) {
            log::warning("tween: unknown loop type " + std::to_string(t) + ", using restart");
            type = LoopType::Restart;
        }
        r.loopType = type;
    });
}

TweenHandle TweenHandle::setUnscaled(bool unscaled) const {
    return withRecord(*this, pool_, record_, [unscaled](TweenRecord& r) { r.unscaled = unscaled; });
}

TweenHandle TweenHandle::setTarget(const Object& target) const {
    // Replaces any earlier binding. The transform shortcuts bind the owning game object because
    // their callbacks hold the Transform by reference; binding such a tween to another object
    // takes that protection away.
    return withRecord(*this, pool_, record_, [&target](TweenRecord& r) { r.target = target.lifeToken(); });
}

TweenHandle TweenHandle::onComplete(std::function<void()> fn) const {
    // Capturing the parameter by reference works because withRecord calls the lambda before
    // returning. The new callback replaces the previous one.
    return withRecord(*this, pool_, record_, [&fn](TweenRecord& r) { r.onComplete = std::move(fn); });
}

TweenHandle TweenHandle::onStepComplete(std::function<void()> fn) const {
    return withRecord(*this, pool_, record_,
                      [&fn](TweenRecord& r) { r.onStepComplete = std::move(fn); });
}

void TweenHandle::kill(bool complete) const {
    // The locked pointer keeps the pool alive while completion callbacks run.
    auto p = pool_.lock();
    if (!p) return;
    if (TweenRecord* r = p->find(record_)) p->kill(*r, complete);
}

// ---- system -------------------------------------------------------------------------------

TweenSystem::TweenSystem(Scene&) : pool_(std::make_shared<detail::TweenPool>()) {}
TweenSystem::~TweenSystem() = default;

void TweenSystem::frameUpdate() {
    auto keep = pool_;  // the pool outlives this pass even if a callback tears the system down
    keep->update();
}

size_t TweenSystem::activeCount() const { return pool_->activeCount(); }
void TweenSystem::killAll() { pool_->killAll(); }

namespace {
template <TweenValue T>
TweenRecord valueRecord(std::function<T()> getter, std::function<void(T)> setter, T from, T end, float duration) {
    TweenRecord r;
    r.kind = TweenKind::Value;
    r.from = detail::pack(from);
    r.to = detail::pack(end);
    // Without a getter the variant stays at monostate, and begin leaves the given `from`
    // untouched.
    if (getter) r.getter.template emplace<std::function<T()>>(std::move(getter));
    r.setter.template emplace<std::function<void(T)>>(std::move(setter));
    r.duration = detail::sanitizeSeconds(duration);
    return r;
}
}  // namespace

// T comes from `end` alone: type_identity_t keeps the function parameters out of deduction, so
// lambdas convert to them. T{} stands in until the getter is read at the start.
template <TweenValue T>
TweenHandle TweenSystem::to(std::type_identity_t<std::function<T()>> getter,
                            std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    return pool_->add(valueRecord<T>(std::move(getter), std::move(setter), T{}, end, duration));
}

template <TweenValue T>
TweenHandle TweenSystem::fromTo(std::type_identity_t<std::function<void(T)>> setter, T from, T end, float duration) {
    return pool_->add(valueRecord<T>({}, std::move(setter), from, end, duration));
}

// The wait is the timer's duration, and fn is its completion callback, so calling onComplete on
// the returned handle replaces fn. Zero seconds fires in a later update, not inside this call.
TweenHandle TweenSystem::delayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    TweenRecord r;
    r.kind = TweenKind::Timer;
    r.duration = detail::sanitizeSeconds(seconds);
    r.unscaled = unscaled;
    r.onComplete = std::move(fn);
    return pool_->add(std::move(r));
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated below. A new value type also needs pack, unpack and an alternative in both
// variants.
#define SLIME_TWEEN_INSTANTIATE(T)                                                                                \
    template TweenHandle TweenSystem::to<T>(std::type_identity_t<std::function<T()>>,                             \
                                            std::type_identity_t<std::function<void(T)>>, T, float);              \
    template TweenHandle TweenSystem::fromTo<T>(std::type_identity_t<std::function<void(T)>>, T, T, float);       \
    template TweenHandle tween::to<T>(std::type_identity_t<std::function<T()>>,                                   \
                                      std::type_identity_t<std::function<void(T)>>, T, float);                    \
    template TweenHandle tween::fromTo<T>(std::type_identity_t<std::function<void(T)>>, T, T, float);

// ---- shortcuts ----------------------------------------------------------------------------

namespace tween {
namespace {
// Callers turn a null result into an empty handle, on which later calls do nothing.
TweenSystem* currentSystem() {
    Scene* s = Scene::current();
    if (!s) {
        log::warning("tween: no scene is running; the tween is not created");
        return nullptr;
    }
    return &s->system<TweenSystem>();
}

// Uses the scene that owns the transform, which need not be the current one, so these shortcuts
// work without Scene::current().
TweenSystem& systemOf(Transform& t) { return t.gameObject().scene().system<TweenSystem>(); }

TweenHandle rotateImpl(Transform& t, float degrees, float duration, bool local) {
    TweenRecord r = local ? valueRecord<float>([&t] { return t.localRotation(); },
                                               [&t](float v) { t.setLocalRotation(v); }, 0.f, degrees, duration)
                          : valueRecord<float>([&t] { return t.rotation(); }, [&t](float v) { t.setRotation(v); },
                                               0.f, degrees, duration);
    // Must be set before the record is added, which is why this goes to the pool directly instead
    // of through to<float>.
    r.shortestAngle = true;
    return systemOf(t).pool().add(std::move(r)).setTarget(t.gameObject());
}

TweenHandle pathImpl(Transform& t, std::vector<Vec3> waypoints, float duration, bool local) {
    if (waypoints.empty()) {
        log::warning("tween: path of '" + t.gameObject().name() + "' has no waypoints; nothing moves");
        return {};
    }
    TweenRecord r;
    r.kind = TweenKind::Path;
    r.points.reserve(waypoints.size() + 1);
    r.points.push_back(local ? t.localPosition() : t.position());  // replaced by the position at start
    r.points.insert(r.points.end(), waypoints.begin(), waypoints.end());
    // Getter, setter and waypoints must share one space, since begin puts the getter's position in
    // front of the waypoints.
    if (local) {
        r.getter.emplace<std::function<Vec3()>>([&t] { return t.localPosition(); });
        r.setter.emplace<std::function<void(Vec3)>>([&t](Vec3 v) { t.setLocalPosition(v); });
    } else {
        r.getter.emplace<std::function<Vec3()>>([&t] { return t.position(); });
        r.setter.emplace<std::function<void(Vec3)>>([&t](Vec3 v) { t.setPosition(v); });
    }
    r.duration = detail::sanitizeSeconds(duration);
    return systemOf(t).pool().add(std::move(r)).setTarget(t.gameObject());
}
}  // namespace

template <TweenValue T>
TweenHandle to(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
               T end, float duration) {
    TweenSystem* s = currentSystem();
    return s ? s->to<T>(std::move(getter), std::move(setter), end, duration) : TweenHandle{};
}

template <TweenValue T>
TweenHandle fromTo(std::type_identity_t<std::function<void(T)>> setter, T from, T end, float duration) {
    TweenSystem* s = currentSystem();
    return s ? s->fromTo<T>(std::move(setter), from, end, duration) : TweenHandle{};
}

TweenHandle delayedCall(float seconds, std::function<void()> fn, bool unscaled) {
    TweenSystem* s = currentSystem();
    return s ? s->delayedCall(seconds, std::move(fn), unscaled) : TweenHandle{};
}

// The target is an absolute position; the start is read when the tween begins, so several moves
// with delays continue from wherever the transform is by then.
TweenHandle move(Transform& t, Vec3 target, float duration) {
    return systemOf(t)
        .to<Vec3>([&t] { return t.position(); }, [&t](Vec3 v) { t.setPosition(v); }, target, duration)
        .setTarget(t.gameObject());
}

TweenHandle moveLocal(Transform& t, Vec3 target, float duration) {
    return systemOf(t)
        .to<Vec3>([&t] { return t.localPosition(); }, [&t](Vec3 v) { t.setLocalPosition(v); }, target, duration)
        .setTarget(t.gameObject());
}

TweenHandle scale(Transform& t, Vec3 target, float duration) {
    return systemOf(t)
        .to<Vec3>([&t] { return t.localScale(); }, [&t](Vec3 v) { t.setLocalScale(v); }, target, duration)
        .setTarget(t.gameObject());
}

TweenHandle scale(Transform& t, float uniform, float duration) {
    return scale(t, Vec3{uniform, uniform, uniform}, duration);
}

TweenHandle rotate(Transform& t, float degrees, float duration) { return rotateImpl(t, degrees, duration, false); }
TweenHandle rotateLocal(Transform& t, float degrees, float duration) {
    return rotateImpl(t, degrees, duration, true);
}

TweenHandle path(Transform& t, std::vector<Vec3> waypoints, float duration) {
    return pathImpl(t, std::move(waypoints), duration, false);
}
TweenHandle pathLocal(Transform& t, std::vector<Vec3> waypoints, float duration) {
    return pathImpl(t, std::move(waypoints), duration, true);
}

}  // namespace tween

// Placed after the tween templates and outside their namespace, because the macro names them as
// tween::to and tween::fromTo and needs their definitions in view.
SLIME_TWEEN_INSTANTIATE(float)
SLIME_TWEEN_INSTANTIATE(Vec2)
SLIME_TWEEN_INSTANTIATE(Vec3)
SLIME_TWEEN_INSTANTIATE(Color)

}  // namespace slime
