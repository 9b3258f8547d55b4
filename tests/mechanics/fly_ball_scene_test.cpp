// The fly ball with the game's slime: caught, held, flown, sent home; steered by a drag; a slime
// that respawns mid-catch or mid-flight frees the ball.
#include <gtest/gtest.h>

#include "forces_fixture.h"
#include "mechanics/fly_ball.h"
#include "platform/render/renderer.h"

namespace slime::test {
namespace {

// Adds a ball with short, known timings to the forces fixture. The waits in the tests are cut to
// them: a hold of 0.5 s, a flight of 0.6 s and 1 s before the ball can catch again, so a change to
// these values means changing the waits too.
class FlyBallTest : public ForcesTest {
public:
    flyBall& ballAt(Vec2 at) {
        auto& ball = box("fly ball", at, {1.2f, 1.2f}).addComponent<flyBall>();
        ball.getTime = 0.5f;
        ball.flyTime = 0.6f;
        ball.flySpeed = 15;
        ball.returnTime = 1;
        return ball;
    }
};

TEST_F(FlyBallTest, CatchesTheSlimeHoldsItThenFliesItOnAndGoesHome) {
    flyBall& ball = ballAt({5, 10});
    WobboSpringBody& slime = slimeAt({1, 10});
    // Without gravity the slime arrives level, so the caught direction should be (10, 0)
    // normalised, which is (1, 0).
    slime.affectedByGravity = false;
    jump& j = jumpOf(slime);
    steps(1);
    slime.SetLinearVelocity({10, 0});
    // The step limit makes a missed catch fail at the assertion below instead of looping for ever.
    for (int i = 0; i < 40 && ball.mState == flyBallState::wait; ++i) steps(1);
    ASSERT_EQ(ball.mState, flyBallState::get);
    EXPECT_EQ(j.playerState, playerState::inFlyBall);
    EXPECT_EQ(j.mFlyball.get(), &ball);
    EXPECT_NEAR(ball.dir.x, 1, 1e-3f);
    steps(2);
    EXPECT_LT(meanVelocity(slime).magnitude(), 0.5f) << "held still";

    log::clearHistory();
    for (int i = 0; i < 30 && ball.mState == flyBallState::get; ++i) steps(1);
    EXPECT_TRUE(log::contains("startFly"));
    ASSERT_EQ(ball.mState, flyBallState::fly);
    steps(1);
    EXPECT_NEAR(meanVelocity(slime).x, 15, 1.5f) << "flown on the way it came";
    EXPECT_NEAR(ball.transform().position().x, slime.transform().position().x, 1e-4f) << "riding with it";

    // Outlasts the flight but not the 1 s return: the ball is already back in `wait` while its
    // collider is still off, so the state alone does not tell whether it can catch.
    seconds(0.6f);
    EXPECT_EQ(ball.mState, flyBallState::wait);
    EXPECT_EQ(j.playerState, playerState::onAir);
    EXPECT_TRUE(ball.returning());
    EXPECT_EQ(ball.transform().position().xy(), Vec2(5, 10)) << "home";
    EXPECT_FALSE(ball.getComponent<Collider>()->enabled());
    EXPECT_FALSE(ball.getComponent<Renderer>()->enabled());
    seconds(1.05f);
    EXPECT_FALSE(ball.returning());
    EXPECT_TRUE(ball.getComponent<Collider>()->enabled());
}

TEST_F(FlyBallTest, ASlimeCaughtAtRestHangsWithGravityOffAndASecondEntryIsIgnored) {
    flyBall& ball = ballAt({0, 10});
    // Off while the bodies are placed, so the catch happens when the collider comes back on over a
    // slime already at rest.
    ball.getComponent<Collider>()->setEnabled(false);
    WobboSpringBody& slime = slimeAt({0, 10});
    WobboSpringBody& other = slimeAt({20, 10});
    slime.affectedByGravity = other.affectedByGravity = false;  // truly at rest
    steps(2);
    ball.getComponent<Collider>()->setEnabled(true);
    steps(1);
    ASSERT_EQ(ball.mState, flyBallState::get);
    EXPECT_EQ(ball.b.get(), &slime);
    EXPECT_EQ(ball.dir, Vec2(0, 0)) << "caught at rest";
    // Back on, so that the hang seen below comes from the slime's gravity being zeroed and not
    // from this flag.
    slime.affectedByGravity = true;
    const float heldAt = centre(slime).y;
    // Called directly because the other slime is 20 units away and does not touch the ball.
    ball.onTriggerEnter(colliderOf(other));  // while held: ignored
    EXPECT_EQ(ball.b.get(), &slime);
    seconds(0.6f);
    EXPECT_EQ(ball.mState, flyBallState::fly);
    ball.onTriggerEnter(colliderOf(other));  // while flying: ignored
    EXPECT_EQ(ball.b.get(), &slime);
    EXPECT_EQ(slime.gravity, Vec2(0, 0));
    EXPECT_NEAR(centre(slime).y, heldAt, 0.05f) << "launched at (0, 0): it hangs, gravity off";
}

TEST_F(FlyBallTest, ADragWhileHeldFliesTheSlimeAlongTheDrag) {
    flyBall& ball = ballAt({0, 10});
    WobboSpringBody& slime = slimeAt({0, 10});
    jump& j = jumpOf(slime);
    steps(2);
    ASSERT_EQ(ball.mState, flyBallState::get);
    // Straight up, only a few steps into the 0.5 s hold: the flight starts without waiting for the
    // rest of it, and flySpeed gives (0, 15).
    j.move({900, 500}, {900, 700});
    steps(1);
    EXPECT_EQ(ball.mState, flyBallState::fly);
    EXPECT_NEAR(meanVelocity(slime).y, 15, 1);
    seconds(0.7f);
    EXPECT_EQ(ball.mState, flyBallState::wait);
    EXPECT_EQ(j.playerState, playerState::onAir);
}

TEST_F(FlyBallTest, ASlimeGoneMidCatchOrMidFlightSendsTheBallHome) {
    for (bool flying : {false, true}) {
        // Run again for each case, so the second one does not start with the first one's ball and
        // slimes.
        SetUp();
        flyBall& ball = ballAt({3, 10});
        WobboSpringBody& slime = slimeAt({3, 10});
        steps(2);
        ASSERT_EQ(ball.mState, flyBallState::get);
        if (flying) {
            seconds(0.5f);
            ASSERT_EQ(ball.mState, flyBallState::fly);
        }
        // Neither the hold nor the flight has run its full time here, so it is the loss of the
        // slime that sends the ball home.
        destroy(&slime.gameObject());  // a respawn replaces the slime
        steps(2);
        EXPECT_EQ(ball.mState, flyBallState::wait) << (flying ? "mid-flight" : "mid-catch");
        EXPECT_EQ(ball.transform().position().xy(), Vec2(3, 10));
        // Longer than returnTime, so the collider is on again before the next slime is placed on
        // the ball.
        seconds(1.1f);
        EXPECT_FALSE(ball.returning());
        WobboSpringBody& next = slimeAt({3, 10});
        steps(2);
        EXPECT_EQ(ball.mState, flyBallState::get) << "catches the new slime";
        EXPECT_EQ(ball.b.get(), &next);
    }
}

}  // namespace
}  // namespace slime::test
