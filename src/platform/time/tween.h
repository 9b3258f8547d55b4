#pragma once
// Eased transitions ("tweens"): a value goes from a start to an end over a duration along an ease
// curve (out-quadratic unless set), may loop, and calls back when done. The scene's TweenSystem
// advances every live tween once per frame, after the timed sequences, in creation order.
//
//   tween::move(transform(), target, 0.5f).setEase(Ease::InOutSine).onComplete([this] { arrived(); });
//   tween::to([this] { return drag; }, [this](float v) { drag = v; }, d, t2).setTarget(*this);
//   tween::delayedCall(1.5f, [this] { nextStep(); }, /*unscaled=*/true).setTarget(*this);
//
// Rules every tween follows:
// - The start value is read from the getter when the tween starts (after its delay), so a tween
//   chained in an onComplete starts where the previous one ended.
// - A tween created during the tween pass (inside a callback or a setter) first advances in the next
//   frame; one created earlier in the frame (update(), a timed sequence) advances in this frame's pass.
// - Bound to a target (setTarget; transform tweens are bound to their object), a tween dies silently
//   when the target is destroyed: no more setter calls, no callbacks. Inactive targets keep moving.
// - loops counts whole plays: 1 (the default) plays once, -1 loops forever; other values below 1
//   play once. Restart jumps back to the start each loop; Yoyo plays every second loop backwards
//   (the same curve mirrored in time); Incremental moves start and end on by (end - start) each loop.
//   The delay runs once, before the first loop.
// - A duration of 0 (or less, or under 10 microseconds) ends on the tween's first frame; a tween
//   looping forever then ends one loop per frame. A frame runs at most 64 loop ends of one tween;
//   further whole loops are skipped without callbacks (a very short loop must not stall a frame).
// - Timing: a loop ends in the frame whose accumulated time reaches its duration (within 10
//   microseconds, so 50 frames of 0.02 s end a 1 s tween on frame 50).
// - kill() is safe anywhere, inside callbacks included. kill(true) jumps to the end (the end of the
//   last loop, or of the current one when looping forever) and calls onStepComplete and onComplete.
// - Handles are cheap copies that stay safe after the tween ended or its scene is gone: calls on a
//   dead handle do nothing.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene.h"
#include "platform/core/slot_map.h"
#include "platform/time/ease.h"

namespace slime {

class Object;
class Transform;

// Stored as an int in level data; the numbers never change.
enum class LoopType : int { Restart = 0, Yoyo = 1, Incremental = 2 };

// The value types a tween interpolates (component-wise, colours in r, g, b, a).
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
                     std::same_as<T, Color>;

namespace detail {
class TweenPool;
}

class TweenHandle {
public:
    TweenHandle() = default;

    // Still running (also while waiting out its delay); false once ended, killed or its target died.
    bool isActive() const;
    explicit operator bool() const { return isActive(); }

    // Options, chainable. Each returns a copy of the handle.
    TweenHandle setEase(Ease ease) const;
    // Seconds before the tween starts (on the tween's own clock); ignored once it has started.
    TweenHandle setDelay(float seconds) const;
    TweenHandle setLoops(int loops, LoopType type = LoopType::Restart) const;
    // Real time instead of scaled game time (pause panels, screen wipes, tutorial replays).
    TweenHandle setUnscaled(bool unscaled = true) const;
    // The tween dies silently with this object (a component or a scene object).
    TweenHandle setTarget(const Object& target) const;
    TweenHandle onComplete(std::function<void()> fn) const;
    // After every loop, the last one included (then onComplete follows).
    TweenHandle onStepComplete(std::function<void()> fn) const;

    void kill(bool complete = false) const;

private:
    friend class detail::TweenPool;
    TweenHandle(std::weak_ptr<detail::TweenPool> pool, SlotHandle record) : pool_(std::move(pool)), record_(record) {}
    std::weak_ptr<detail::TweenPool> pool_;
    SlotHandle record_;
};

// Owns and advances the tweens of one scene. Created on demand: scene.system<TweenSystem>().
class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    // After physics, animation and particles (so the first tween, often made in one of their
    // callbacks, joins the system list behind them), before audio and drawing.
    int order() const override { return 500; }

    void frameUpdate() override;

    // From the getter's value at start to end.
    template <TweenValue T>
    TweenHandle to(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                   T end, float duration);
    // From a fixed value to end.
    template <TweenValue T>
    TweenHandle fromTo(std::type_identity_t<std::function<void(T)>> setter, T from, T end, float duration);
    // Changes nothing; calls fn after seconds (a timer).
    TweenHandle delayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

    // Tweens still running.
    size_t activeCount() const;
    // Kills every tween without callbacks.
    void killAll();

    // Used by the tween:: functions.
    detail::TweenPool& pool() { return *pool_; }

private:
    std::shared_ptr<detail::TweenPool> pool_;
};

// Shortcuts that find the system themselves: transform tweens use the transform's scene, the
// others the current scene (an empty handle and a warning when there is none).
namespace tween {

template <TweenValue T>
TweenHandle to(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
               T end, float duration);
template <TweenValue T>
TweenHandle fromTo(std::type_identity_t<std::function<void(T)>> setter, T from, T end, float duration);
TweenHandle delayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

// World or local position.
TweenHandle move(Transform& transform, Vec3 target, float duration);
TweenHandle moveLocal(Transform& transform, Vec3 target, float duration);
// Local scale; the float form scales all three axes alike.
TweenHandle scale(Transform& transform, Vec3 target, float duration);
TweenHandle scale(Transform& transform, float uniform, float duration);
// World or local rotation about z, in degrees, turning the short way round (at most 180 degrees);
// a full spin is a float tween of setRotation.
TweenHandle rotate(Transform& transform, float degrees, float duration);
TweenHandle rotateLocal(Transform& transform, float degrees, float duration);
// Along straight segments from the position at start through every waypoint (world or local
// positions), at constant speed: the eased progress is the share of the path's length covered, so
// long segments take longer than short ones. Incremental loops move the whole path on by
// (last waypoint - start). No waypoints: a warning and an empty handle.
TweenHandle path(Transform& transform, std::vector<Vec3> waypoints, float duration);
TweenHandle pathLocal(Transform& transform, std::vector<Vec3> waypoints, float duration);

}  // namespace tween

}  // namespace slime
