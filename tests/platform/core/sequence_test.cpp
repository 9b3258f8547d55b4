/*
 * Checks coroutine sequences that a component starts on itself: whether their waits follow game
 * time or real time, and when they end. The coroutines suspend on a wait, a condition or the next
 * frame, and note their progress in the component's fields. startSequence() runs one up to its
 * first wait, and stepping the scene's frames resumes it, so the tests set the clock first, then
 * start, step and read the fields.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace slime;

namespace {
class Waiter : public Component {
public:
    int scaledDone = 0, realDone = 0, steps = 0;
    bool flag = false, untilDone = false;
    Sequence scaled() {
        co_await wait(1.0);
        scaledDone = Time::frameCount();
    }
    Sequence real() {
        co_await waitRealtime(1.0);
        realDone = Time::frameCount();
    }
    Sequence counting() {
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
    Sequence inner() { co_await wait(0.1); }
    Sequence outer() {
        co_await inner();
        co_await waitUntil([this] { return flag; });
        untilDone = true;
    }
};

struct SequenceTest : ::testing::Test {
    void SetUp() override { Time::reset(); }
};
}  // namespace

TEST_F(SequenceTest, ScaledWaitsSlowDownAndRealtimeWaitsDoNot) {
    Scene scene;
    Waiter& w = scene.createObject("w").addComponent<Waiter>();
    Time::setTimeScale(0.3f);
    w.startSequence(w.scaled());
    w.startSequence(w.real());
    scene.runFrames(200);
    // 1 s real time = 50 frames; 1 s of game time at 0.3 = 1 / (0.02 * 0.3) ~ 167 frames.
    EXPECT_NEAR(w.realDone, 50, 1);
    EXPECT_NEAR(w.scaledDone, 167, 1);
}

TEST_F(SequenceTest, SeveralRunAtOnceAndEndWithTheirOwner) {
    Scene scene;
    SceneObject& o = scene.createObject("w");
    Waiter& w = o.addComponent<Waiter>();
    w.startSequence(w.counting());
    w.startSequence(w.outer());
    EXPECT_EQ(w.steps, 1);  // runs up to its first wait right away
    // Ten frames add ten steps to the first one. outer() has passed its 0.1 s (5 frames of 0.02 s)
    // and is held by flag.
    scene.runFrames(10);
    EXPECT_EQ(w.steps, 11);
    EXPECT_EQ(scene.sequences().runningCount(), 2u);
    w.flag = true;
    scene.frame(0.02f);
    EXPECT_TRUE(w.untilDone);
    EXPECT_EQ(scene.sequences().runningCount(), 1u);
    o.setActive(false);  // deactivation ends the owner's sequences
    EXPECT_EQ(scene.sequences().runningCount(), 0u);
    o.setActive(true);
    w.startSequence(w.counting());
    destroy(o);
    // Carries out the pending destruction, which ends the endless counting() with its owner.
    scene.frame(0.02f);
    EXPECT_EQ(scene.sequences().runningCount(), 0u);
}
