/*
 * Drives tweens through a real scene in fixed 0.02 s frames and compares what they have written
 * with values worked out by hand. A test starts tweens, either through the scene's tween system or
 * through the tween helpers that act on transforms and timers, then steps frames so the system
 * advances them and calls their setters and callbacks. Handles are kept to ask whether a tween
 * still lives, or to change or kill it. The clock and the log are global, so the fixture resets
 * both before a test body runs.
 */
#include "platform/time/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace slime;

namespace {

constexpr float kFrame = 0.02f;  // one headless frame
// Frame times of 0.02 add up with float rounding, so values in mid-flight are compared within this
// margin. Values where a tween must land exactly on its end use EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

// setValue writes into the single field value, so a test that runs two tweens side by side gives
// the second one a variable of its own.
struct TweenTest : ::testing::Test {
    // Time scale and frame count outlive a scene. Without the reset, a scale of 0 set by one test
    // would freeze the next, and the tests that compare frame numbers need the count to begin at
    // zero.
    void SetUp() override {
        Time::reset();
        log::clearHistory();
    }
    // Runs seconds / kFrame frames of kFrame real seconds (seconds is a whole number of frames).
    void run(float seconds) { scene.runFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
    // The tween helpers feed this same system, which is why activeCount() also covers tweens made
    // with tween::move or tween::path.
    TweenSystem& tweens() { return scene.system<TweenSystem>(); }

    Scene scene;
    float value = 0;
    std::function<void(float)> setValue = [this](float v) { value = v; };
};

// ---- eases --------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    // Eased progress from 0 to 1 at those moments; the test multiplies it by 10 to get the
    // expected value.
    float atQuarter, atHalf;
};

TEST_F(TweenTest, EasesGiveTheirCurveAtQuarterAndHalfTime) {
    // This is cos(45 degrees), about 0.707. The in-sine curve is 1 - cos(t * 90 degrees), so half
    // time gives 1 - s, about 0.293, and quarter time needs the cosine of 22.5 degrees.
    const float s = std::sqrt(0.5f);
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.5f},         {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},     {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f},  {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutCubic, 0.0625f, 0.5f},   {Ease::InSine, 1 - std::cos(kPi / 8), 1 - s},
        {Ease::OutSine, std::sin(kPi / 8), s}, {Ease::InOutSine, 0.5f * (1 - s), 0.5f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(applyEase(c.ease, 0), 0.f);
        EXPECT_NEAR(applyEase(c.ease, 1), 1.f, 1e-6f);
        EXPECT_NEAR(applyEase(c.ease, -3), 0.f, 1e-6f);  // clamped
        EXPECT_NEAR(applyEase(c.ease, 7), 1.f, 1e-6f);

        // Through a tween of 0 -> 10 over 2 s.
        TweenHandle h = tweens().fromTo<float>(setValue, 0.f, 10.f, 2.f).setEase(c.ease);
        // 25 frames are a quarter of the 2 s tween. In-quad, for example, should then stand at 10
        // * 0.0625 = 0.625, and at 2.5 after the next 25 frames. The tolerance grows tenfold with
        // the range.
        run(0.5f);
        EXPECT_NEAR(value, 10 * c.atQuarter, 10 * kTol);
        run(0.5f);
        EXPECT_NEAR(value, 10 * c.atHalf, 10 * kTol);
        run(1.f);
        EXPECT_EQ(value, 10.f);  // lands exactly on the end
        EXPECT_FALSE(h.isActive());
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndUnknownEasesFallBackWithAWarning) {
    tweens().fromTo<float>(setValue, 0.f, 1.f, 1.f);
    float other = 0;
    // Runs next to a tween with no ease set, so both must show the same out-quad value at half
    // time: 1 - 0.5 * 0.5 = 0.75.
    tweens().fromTo<float>([&](float v) { other = v; }, 0.f, 1.f, 1.f).setEase(static_cast<Ease>(42));
    run(0.5f);
    EXPECT_NEAR(value, 0.75f, kTol);
    EXPECT_NEAR(other, 0.75f, kTol);
    EXPECT_TRUE(log::contains("tween: unknown ease 42, using out-quadratic"));
}

// ---- value types and transform tweens -----------------------------------------------------

TEST_F(TweenTest, VectorAndColourTweensInterpolateEveryComponent) {
    Vec2 v2;
    Vec3 v3{1, 1, 1};
    Color c = Color::clear();
    tweens().fromTo<Vec2>([&](Vec2 v) { v2 = v; }, {0, 0}, {2, -4}, 1.f).setEase(Ease::Linear);
    // Unlike fromTo, to() is given no start value and reads it through the getter. From {1, 1, 1},
    // half way to {3, 5, -1} is {2, 3, 0}.
    tweens().to<Vec3>([&] { return v3; }, [&](Vec3 v) { v3 = v; }, {3, 5, -1}, 1.f).setEase(Ease::Linear);
    tweens().to<Color>([&] { return c; }, [&](Color v) { c = v; }, {1, 0.5f, 0.f, 1}, 1.f).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(v2.x, 1, kTol);
    EXPECT_NEAR(v2.y, -2, kTol);
    EXPECT_NEAR(v3.x, 2, kTol);
    EXPECT_NEAR(v3.y, 3, kTol);
    EXPECT_NEAR(v3.z, 0, kTol);
    EXPECT_NEAR(c.r, 0.5f, kTol);
    EXPECT_NEAR(c.g, 0.25f, kTol);
    EXPECT_NEAR(c.b, 0, kTol);
    EXPECT_NEAR(c.a, 0.5f, kTol);
}

TEST_F(TweenTest, TransformTweensMoveScaleAndRotateInWorldOrLocalSpace) {
    SceneObject& parent = scene.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    SceneObject& o = scene.createObject("o", &parent);
    Transform& t = o.transform();
    t.setLocalPosition({0, 0, 0});

    // The target is in world space although the object has a parent at x = 10: it goes from world
    // x 10 to 12 and so passes 11 at half time.
    tween::move(t, {12, 2, 0}, 1.f).setEase(Ease::Linear);
    tween::scale(t, 3.f, 1.f).setEase(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(t.position().x, 11, kTol);
    EXPECT_NEAR(t.position().y, 1, kTol);
    EXPECT_NEAR(t.localScale().x, 2, kTol);
    EXPECT_NEAR(t.localScale().z, 2, kTol);
    run(0.5f);

    tween::moveLocal(t, {0, 0, 0}, 1.f);
    run(1.f);
    EXPECT_NEAR(t.position().x, 10, kTol);  // local zero is the parent's position

    // 170 -> -170 turns 20 degrees through 180, not 340 degrees back through 0.
    t.setRotation(170);
    tween::rotate(t, -170, 1.f).setEase(Ease::Linear);
    run(0.5f);
    // The angle may be reported as 180 or -180 at this point, which is the same direction, so only
    // its size is compared.
    EXPECT_NEAR(std::fabs(t.rotation()), 180, 1e-3f);
    run(0.5f);
    EXPECT_NEAR(t.rotation(), -170, 1e-3f);
}

TEST_F(TweenTest, ChainedShakeStartsEachStepWhereThePreviousEnded) {
    // The checkpoint shake: -20 in 0.1 s, 10 in 0.15 s, 0 in 0.5 s, out-cubic, each started on completion.
    Transform& t = scene.createObject("flag").transform();
    std::vector<float> atStepStart;
    // Each following tween is created inside the completion callback, so it takes its start angle
    // from where the previous one landed. The callbacks hold references to locals of this test,
    // hence the chain has to finish before the test returns.
    tween::rotate(t, -20, 0.1f).setEase(Ease::OutCubic).onComplete([&] {
        atStepStart.push_back(t.rotation());
        tween::rotate(t, 10, 0.15f).setEase(Ease::OutCubic).onComplete([&] {
            atStepStart.push_back(t.rotation());
            tween::rotate(t, 0, 0.5f).setEase(Ease::OutCubic);
        });
    });
    run(0.1f);
    ASSERT_EQ(atStepStart.size(), 1u);
    EXPECT_NEAR(atStepStart[0], -20, 1e-3f);
    run(0.02f);  // the second step starts the frame after
    EXPECT_GT(t.rotation(), -20);
    // 0.15 s is 7.5 frames, so the second step needs eight. With the frame above, nine have
    // passed, enough for it to complete and record its angle.
    run(0.16f);
    ASSERT_EQ(atStepStart.size(), 2u);
    EXPECT_NEAR(atStepStart[1], 10, 1e-3f);
    run(0.6f);
    EXPECT_NEAR(t.rotation(), 0, 1e-3f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

// ---- loops --------------------------------------------------------------------------------

TEST_F(TweenTest, YoyoPlaysEverySecondLoopBackwardsAlongTheMirroredCurve) {
    int steps = 0, done = 0;
    // Four loops of 2 s, so 8 s in all. No ease is set, which leaves the default out-quad, and the
    // odd-numbered loops run forwards.
    TweenHandle h = tweens()
                        .fromTo<float>(setValue, 0.f, 1.f, 2.f)
                        .setLoops(4, LoopType::Yoyo)
                        .onStepComplete([&] { ++steps; })
                        .onComplete([&] { ++done; });
    run(1.f);
    EXPECT_NEAR(value, 0.75f, kTol);  // out-quad forwards
    run(1.f);
    EXPECT_NEAR(value, 1.f, kTol);
    EXPECT_EQ(steps, 1);
    run(0.5f);
    EXPECT_NEAR(value, 0.9375f, kTol);  // backwards, still slow near the far end: ease(0.75)
    // 4 s are over: the second loop has just brought the value back to 0.
    run(1.5f);
    EXPECT_NEAR(value, 0.f, kTol);
    EXPECT_EQ(steps, 2);
    run(3.f);
    EXPECT_NEAR(value, 0.75f, kTol);  // fourth loop, backwards: ease(0.5)
    EXPECT_TRUE(h.isActive());
    run(1.f);
    EXPECT_EQ(value, 0.f);  // an even number of yoyo loops ends at the start
    // The last loop counts as a step too, so the step callback runs four times while onComplete
    // runs once.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.isActive());
}

TEST_F(TweenTest, RestartJumpsBackAndIncrementalMovesOnEachLoop) {
    float restart = 0;
    tweens().fromTo<float>([&](float v) { restart = v; }, 0.f, 2.f, 1.f).setEase(Ease::Linear).setLoops(3);
    Transform& t = scene.createObject("o").transform();
    t.setPosition({1, 0, 0});
    // Each loop adds the full change of (2, 1) to the start (1, 0). Half way through the second
    // loop x is 1 + 2 + 1 = 4 and y is 0 + 1 + 0.5 = 1.5.
    tween::move(t, {3, 1, 0}, 1.f).setEase(Ease::Linear).setLoops(3, LoopType::Incremental);
    run(1.5f);
    EXPECT_NEAR(restart, 1, kTol);
    EXPECT_NEAR(t.position().x, 4, kTol);  // second loop goes 3 -> 5
    EXPECT_NEAR(t.position().y, 1.5f, kTol);
    run(1.5f);
    // Restart ends on the plain end value, however many loops were played.
    EXPECT_EQ(restart, 2.f);
    EXPECT_NEAR(t.position().x, 7, kTol);  // three loops of +2
    EXPECT_NEAR(t.position().y, 3, kTol);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, EndlessLoopsNeverStallAFrame) {
    // A zero-length endless yoyo (a path of one waypoint) ends one loop per frame and stays put.
    Transform& t = scene.createObject("o").transform();
    t.setPosition({5, 5, 0});
    int loops = 0;
    // With no length, a loop uses up no time, so trying to spend the frame's time on such loops
    // would never finish. One loop per frame gives 5 steps in 5 frames.
    TweenHandle still = tween::path(t, {{5, 5, 0}}, 0.f).setLoops(-1, LoopType::Yoyo).onStepComplete([&] { ++loops; });
    run(0.1f);
    EXPECT_EQ(loops, 5);
    EXPECT_TRUE(still.isActive());
    EXPECT_EQ(t.position(), Vec3(5, 5, 0));

    // A 1 ms endless yoyo across a 10.0005 s real-time frame: skips whole loops, keeps its phase.
    tweens().fromTo<float>(setValue, 0.f, 1.f, 0.001f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo).setUnscaled();
    scene.frame(10.0005f);
    // 10.0005 s hold 10000.5 loops of 1 ms. An even number of whole loops leaves the yoyo going
    // forwards, half way, at 0.5. The wide tolerance is for float rounding, which is large beside
    // a 1 ms loop.
    EXPECT_NEAR(value, 0.5f, 0.02f);
    EXPECT_EQ(tweens().activeCount(), 2u);
}

// ---- paths --------------------------------------------------------------------------------

TEST_F(TweenTest, PathRunsAtConstantSpeedFromTheStartThroughEveryWaypoint) {
    Transform& t = scene.createObject("platform").transform();
    // Start (0,0) -> (1,0) -> (1,3): 4 units long, so half the time is 2 units along, at (1,1).
    TweenHandle h = tween::path(t, {{1, 0, 0}, {1, 3, 0}}, 4.f).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo);
    run(0.5f);
    EXPECT_NEAR(t.position().x, 0.5f, kTol);
    EXPECT_NEAR(t.position().y, 0, kTol);
    run(1.5f);
    EXPECT_NEAR(t.position().x, 1, kTol);
    EXPECT_NEAR(t.position().y, 1, kTol);
    run(3.f);  // back again, a quarter of the way: 1 unit from the far end
    EXPECT_NEAR(t.position().x, 1, kTol);
    EXPECT_NEAR(t.position().y, 2, kTol);
    run(3.f);
    EXPECT_EQ(t.position(), Vec3(0, 0, 0));
    EXPECT_FALSE(h.isActive());

    // Incremental: each loop shifts the path by (last waypoint - start).
    tween::path(t, {{1, 0, 0}, {1, 3, 0}}, 2.f).setEase(Ease::Linear).setLoops(2, LoopType::Incremental);
    // Half way through the second loop: (1, 1) on the path plus one shift of (1, 3) gives (2, 4).
    run(3.f);
    EXPECT_NEAR(t.position().x, 2, kTol);
    EXPECT_NEAR(t.position().y, 4, kTol);

    // An empty path still returns a handle, but an inactive one, and the log names the object.
    EXPECT_FALSE(tween::path(t, {}, 1.f).isActive());
    EXPECT_TRUE(log::contains("tween: path of 'platform' has no waypoints; nothing moves"));
}

// ---- delay and clocks ---------------------------------------------------------------------

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    int setterCalls = 0;
    TweenHandle h = tweens()
                        .to<float>([&] { return value; }, [&](float v) {
                                value = v;
                                ++setterCalls;
                            }, 10.f, 1.f)
                        .setEase(Ease::Linear)
                        .setDelay(0.5f);
    // 15 of the 25 delay frames. The setter must not have been called at all, otherwise it would
    // overwrite changes made while waiting.
    run(0.3f);
    EXPECT_EQ(setterCalls, 0);
    EXPECT_TRUE(h.isActive());
    value = 4;  // changed during the delay: the tween starts from here
    run(0.2f);
    EXPECT_NEAR(value, 4, kTol);
    run(0.5f);
    // Half way from 4 to 10. Had the start been read when the tween was created, this would be 5.
    EXPECT_NEAR(value, 7, kTol);
    h.setDelay(5.f);  // too late: already started
    run(0.5f);
    EXPECT_EQ(value, 10.f);
}

TEST_F(TweenTest, UnscaledTweensAndTimersIgnoreTheTimeScale) {
    // Game time now runs at 0.3 of real time, so after 0.5 s the scaled tween has seen only 0.15
    // s.
    Time::setTimeScale(0.3f);
    float scaled = 0, unscaled = 0;
    int scaledFrame = 0, unscaledFrame = 0, timerFrame = 0;
    tweens().fromTo<float>([&](float v) { scaled = v; }, 0.f, 1.f, 1.f).setEase(Ease::Linear).onComplete([&] {
        scaledFrame = static_cast<int>(Time::frameCount());
    });
    tweens()
        .fromTo<float>([&](float v) { unscaled = v; }, 0.f, 1.f, 1.f)
        .setEase(Ease::Linear)
        .setUnscaled()
        .onComplete([&] { unscaledFrame = static_cast<int>(Time::frameCount()); });
    tween::delayedCall(1.f, [&] { timerFrame = static_cast<int>(Time::frameCount()); }, /*unscaled=*/true);
    run(0.5f);
    EXPECT_NEAR(unscaled, 0.5f, kTol);
    EXPECT_NEAR(scaled, 0.15f, kTol);
    run(4.f);
    // 1 s real = 50 frames; 1 s of game time at 0.3 = 1 / (0.02 * 0.3), about 167 frames.
    EXPECT_EQ(unscaledFrame, 50);
    EXPECT_EQ(timerFrame, 50);
    // Adding up 0.006 s steps in floats may shift the finish by a frame.
    EXPECT_NEAR(scaledFrame, 167, 1);
}

TEST_F(TweenTest, TimerFiresOnceAfterItsTimeAndEvenAtTimeScaleZero) {
    Time::setTimeScale(0);
    int realFired = 0, scaledFired = 0;
    TweenHandle real = tween::delayedCall(0.5f, [&] { ++realFired; }, true);
    tween::delayedCall(0.5f, [&] { ++scaledFired; });
    tween::delayedCall(0.f, [&] { ++realFired; });  // zero: fires in the next tween pass
    scene.frame(kFrame);
    EXPECT_EQ(realFired, 1);
    // 23 more frames make 24, or 0.48 s, one frame short of the real-time timer's 0.5 s.
    run(0.46f);
    EXPECT_EQ(realFired, 1);
    EXPECT_TRUE(real.isActive());
    run(0.02f);
    EXPECT_EQ(realFired, 2);
    run(1.f);
    EXPECT_EQ(realFired, 2);
    EXPECT_EQ(scaledFired, 0);  // game time is stopped
}

// ---- life and death -----------------------------------------------------------------------

class Mover : public Component {
public:
    float x = 0;
    int completions = 0;
};

TEST_F(TweenTest, TweensDieSilentlyWithTheirTarget) {
    SceneObject& o = scene.createObject("o");
    Mover& m = o.addComponent<Mover>();
    int completed = 0;
    // No setTarget here: the helper ties the tween to the transform by itself. The tween below
    // uses a setter of its own, so it has to name the component it dies with.
    TweenHandle moveHandle = tween::move(o.transform(), {10, 0, 0}, 1.f).onComplete([&] { ++completed; });
    TweenHandle fieldHandle = tweens()
                                  .fromTo<float>([&m](float v) { m.x = v; }, 0.f, 1.f, 1.f)
                                  .setTarget(m)
                                  .onComplete([&m] { ++m.completions; });
    TweenHandle unbound = tween::delayedCall(2.f, [&] { ++completed; });
    run(0.5f);
    destroy(o);  // gone at the end of this frame; the setters above would touch freed memory after it
    run(1.f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(moveHandle.isActive());
    EXPECT_FALSE(fieldHandle.isActive());
    EXPECT_TRUE(unbound.isActive());  // not bound: lives on
    EXPECT_EQ(tweens().activeCount(), 1u);
    // Killing with true would complete a live tween and run its callback, so completed staying 0
    // shows that the dead handle ignores the call.
    moveHandle.setEase(Ease::Linear).kill(true);  // harmless on a dead tween
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, HandlesStaySafeAfterTheirSceneIsGone) {
    TweenHandle h;
    {
        Scene other("other");
        // The timer is given no scene. It ends together with the inner one, although the fixture's
        // scene is still alive.
        h = tween::delayedCall(1.f, [] {});
        EXPECT_TRUE(h.isActive());
    }
    EXPECT_FALSE(h.isActive());
    h.setLoops(3).kill(true);
}

TEST_F(TweenTest, CallbacksRunInCreationOrderAndMayKillOrCreateTweens) {
    std::vector<std::string> calls;
    // Declared before a because its callback captures them by reference; they are filled in before
    // the first frame can run it.
    TweenHandle b, c, later;
    // 0.04 s is two frames, so the callback runs in the second pass, before b and c have had their
    // turn.
    TweenHandle a = tweens().fromTo<float>([&](float) { calls.push_back("a"); }, 0.f, 1.f, 0.04f).onComplete([&] {
        calls.push_back("a done");
        a.kill();  // already complete: nothing happens
        b.kill();  // later in this frame's pass: skipped from now on
        later = tweens().fromTo<float>([&](float) { calls.push_back("new"); }, 0.f, 1.f, 1.f);
        c.kill(true);  // finishes at once, its callback runs now
    });
    b = tweens().fromTo<float>([&](float) { calls.push_back("b"); }, 0.f, 1.f, 1.f).onComplete([&] {
        calls.push_back("b done");
    });
    c = tweens().fromTo<float>([&](float v) { calls.push_back(v == 1.f ? "c end" : "c"); }, 0.f, 1.f, 1.f)
            .onComplete([&] { calls.push_back("c done"); });
    scene.frame(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    calls.clear();
    scene.frame(kFrame);
    // No "b" because it was killed before its turn, and no "new" because a tween made during a
    // pass waits for the next one. Finishing c early writes its end value first and then calls its
    // callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a done", "c end", "c done"}));
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_FALSE(c.isActive());
    EXPECT_TRUE(later.isActive());
    calls.clear();
    scene.frame(kFrame);  // the tween made inside the callback starts now
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));

    // An endless loop stopped from its own step callback.
    int steps = 0;
    TweenHandle endless = tweens().fromTo<float>(setValue, 0.f, 1.f, 0.02f).setLoops(-1);
    // Attached after the handle is stored, since the callback kills the tween through it. One loop
    // lasts one frame, so of the ten frames run only the first three count a step.
    endless.onStepComplete([&] {
        if (++steps == 3) endless.kill();
    });
    run(0.2f);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(endless.isActive());
}

TEST_F(TweenTest, BadDurationsAndLoopCountsArePlayedSafely) {
    float nanTarget = 0;
    int done = 0;
    tweens().fromTo<float>([&](float v) { nanTarget = v; }, 0.f, 3.f, std::nanf("")).onComplete([&] { ++done; });
    // A negative duration, no loops and a negative delay still play one loop at once: the end
    // value is written and onComplete runs in the first frame.
    tweens().fromTo<float>(setValue, 0.f, 1.f, -1.f).setLoops(0).setDelay(-2.f).onComplete([&] { ++done; });
    tweens().fromTo<float>([](float) {}, 0.f, 1.f, 1.f).setLoops(2, static_cast<LoopType>(9));
    scene.frame(kFrame);
    EXPECT_EQ(nanTarget, 3.f);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(log::contains("tween: unknown loop type 9, using restart"));
}

}  // namespace
