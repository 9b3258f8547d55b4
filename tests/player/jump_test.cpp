#include <gtest/gtest.h>

#include "platform/render/screen.h"

#include "mechanics/fly_ball.h"
#include "physics/wobbo_contact.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/particles/particle_system.h"
#include "platform/physics2d/collider.h"
#include "player_fixture.h"

using namespace slime;
using namespace slime::test;

namespace {

// Press at the screen centre, release `length` pixels away along `dir`.
struct Drag {
    Vec2 begin{960, 540};
    Vec2 end;
};
// dir is normalized, so its own length does not matter, and a length of 0 gives a release exactly
// at the press point.
Drag drag(float length, Vec2 dir = {0, 1}) { return {{960, 540}, Vec2{960, 540} + dir.normalized() * length}; }

class JumpTest : public PlayerTest {
public:
    void SetUp() override {
        PlayerTest::SetUp();
        j = &addSlime({0, 0}, /*gravityOn=*/false);
        manager = &addManager(j);
        gui = &addAim();
        frames(1);  // everything starts
        body = j->sBody.get();
        ASSERT_NE(body, nullptr);
    }
    // A drag, then the fixed step that carries it out.
    void launch(Drag d) {
        j->move(d.begin, d.end);
        frames(1);
    }
    // Plays a landing contact at hitPoint, as the body's trigger processing does.
    void land(Vec2 hitPoint) {
        WobboContact c;
        c.hitPoint = hitPoint;
        body->touchGround.invoke(c);
    }
    int playingLandings() const {
        int n = 0;
        // Counts the landing effects playing at this moment; entries of the list that are null are
        // skipped.
        for (auto& p : manager->particlePool->slimeTouchGroundParticleList)
            if (p && p->isPlaying()) ++n;
        return n;
    }

    jump* j = nullptr;
    levelMananger* manager = nullptr;
    directionGUI* gui = nullptr;
    WobboSpringBody* body = nullptr;
};

TEST_F(JumpTest, StartsWithOneJumpAndTheLengthsOfA1080PixelScreen) {
    EXPECT_EQ(j->jumps(), 1);
    EXPECT_FLOAT_EQ(j->minLength, 80);  // 1080 / 9 = 120, / 1.5
    EXPECT_FLOAT_EQ(j->brakeLength(), 60);  // the indicator's: 1080 / 18
    EXPECT_EQ(j->renderer->material().color, kOneJump);
    EXPECT_EQ(j->g, (Vec2{0, -9.81f}));
}

// Strength l = min(drag / 80 - 1, 1); speed = 30 l + 10 (1 - l); hold-off = 2 l + 0.5 (1 - l).
TEST_F(JumpTest, LaunchSpeedAndGravityHoldOffFollowTheDragLength) {
    // Fixes the two ends of the hold-off range, on which the expected values below rest.
    j->noGravityTimeMin = 0.5f;
    j->noGravityTimeMax = 2;
    struct Case {
        float length;
        float speed;
        float holdOff;
    } cases[] = {
        {60, 5, 0.125f},   // at the braking threshold: l = -0.25, below jumpVmin
        {80, 10, 0.5f},    // one minLength: l = 0
        {120, 20, 1.25f},  // l = 0.5
        {160, 30, 2},      // two minLengths: full strength
        {400, 30, 2},      // longer drags add nothing
    };
    // Worked through for 120 pixels: l = 120 / 80 - 1 = 0.5, speed = 15 + 5 = 20, hold-off = 1 +
    // 0.25 = 1.25. The strength is capped at 1 but not at 0: 60 pixels give l = -0.25, so speed =
    // -7.5 + 12.5 = 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        j->setJumps(1);
        // The previous case spent the jump and started the cool-down; without these resets the
        // next drag would be refused.
        j->cdTime = 0;
        body->removeGravityTime = -1;
        const Vec2 dir = Vec2{1, 2}.normalized();
        j->move(drag(c.length, dir).begin, drag(c.length, dir).end);
        // Read before a frame runs, because the hold-off counts down with frame time.
        EXPECT_NEAR(body->removeGravityTime, c.holdOff, 1e-5f);
        EXPECT_EQ(body->gravity, (Vec2{0, 0}));
        EXPECT_EQ(j->jumps(), 0);
        EXPECT_FLOAT_EQ(j->cdTime, j->cd);
        frames(1);
        const Vec2 v = edgeVelocity(*body);
        EXPECT_NEAR(v.x, dir.x * c.speed, 1e-3f);
        EXPECT_NEAR(v.y, dir.y * c.speed, 1e-3f);
        EXPECT_NEAR(j->direction.x, dir.x, 1e-6f);
    }
}

// A phone turned between two launches: drags are measured against the new screen height, so the
// strongest launch still takes a drag of the same share of the screen.
TEST_F(JumpTest, ATurnedPhoneMeasuresDragsAgainstItsNewHeight) {
    Screen::setSize(1080, 1920);
    const Vec2 dir = Vec2{1, 2}.normalized();
    j->move(drag(284, dir).begin, drag(284, dir).end);  // 1920 / 9 = 213, / 1.5 = 142; twice that
    EXPECT_NEAR(j->minLength, 142, 1e-3f);
    frames(1);
    const Vec2 v = edgeVelocity(*body);
    EXPECT_NEAR(v.x, dir.x * 30, 1e-3f);
    EXPECT_NEAR(v.y, dir.y * 30, 1e-3f);
    Screen::setSize(1920, 1080);
}

// A slime left resting long enough falls asleep; a drag must still launch it.
TEST_F(JumpTest, ALaunchWakesASleepingSlime) {
    body->setIsAwake(false);
    ASSERT_FALSE(body->IsAwake());
    launch(drag(160));
    EXPECT_TRUE(body->IsAwake());
    EXPECT_NEAR(edgeVelocity(*body).y, 30, 1e-3f);
}

TEST_F(JumpTest, AShortDragBrakesWithoutSpendingAJumpOrTouchingTheCoolDown) {
    // The two ends of the braking range: no drag at all, and just under the 60 pixels at which a
    // launch begins.
    for (float length : {0.f, 59.9f}) {
        SCOPED_TRACE(length);
        launch(drag(160));  // flying at 30
        ASSERT_GT(edgeVelocity(*body).magnitude(), 29);
        j->setJumps(1);
        j->cdTime = 0.2f;  // inside the cool-down of that launch
        launch(drag(length));
        EXPECT_NEAR(edgeVelocity(*body).magnitude(), 0, 1e-3f);
        EXPECT_EQ(j->jumps(), 1);
        EXPECT_NEAR(j->cdTime, 0.2f - 0.02f, 1e-6f);  // only the frame time went by
        // The cool-down is still running here and would refuse the launch that opens the next
        // round.
        j->cdTime = 0;
    }
}

TEST_F(JumpTest, CoolDownAndAnEmptyBudgetRefuseLaunches) {
    j->setJumps(2);
    launch(drag(160));
    EXPECT_EQ(j->jumps(), 1);
    const Vec2 flying = edgeVelocity(*body);

    // Within the cool-down (0.5 s), a sideways drag does nothing at all.
    frames(10);
    // Eleven frames of 0.02 s have passed since the launch, 0.22 s of the 0.5 s cool-down.
    j->move(drag(160, {1, 0}).begin, drag(160, {1, 0}).end);
    EXPECT_EQ(j->jumps(), 1);
    frames(1);
    EXPECT_NEAR(edgeVelocity(*body).x, flying.x, 1e-3f);

    // Once it is over, the same drag launches and spends the last jump.
    frames(15);
    // By now 27 frames, 0.54 s, have passed since the first launch.
    ASSERT_LE(j->cdTime, 0);
    launch(drag(160, {1, 0}));
    EXPECT_EQ(j->jumps(), 0);
    EXPECT_NEAR(edgeVelocity(*body).x, 30, 1e-3f);

    // No jump left: nothing, however long the wait.
    frames(30);
    // The 0.6 s wait outlasts the cool-down, so the refusal can come from the empty budget alone.
    launch(drag(160, {-1, 0}));
    EXPECT_EQ(j->jumps(), 0);
    EXPECT_NEAR(edgeVelocity(*body).x, 30, 1e-3f);
}

TEST_F(JumpTest, TheColourShowsTheJumpsLeft) {
    const Color expected[] = {kNoJumps, kOneJump, kTwoJumps};
    // The count is the index into colorJumps. The order both lowers and raises it, so a colour
    // left from the step before would show.
    for (int n : {2, 0, 1, 2}) {
        j->setJumps(n);
        EXPECT_EQ(j->renderer->material().color, expected[n]) << n;
    }
    // A count without a colour keeps the last one and says what to add.
    j->setJumps(3);
    // The fixture gives three colours, for counts 0 to 2, so 3 is past the end: the count is
    // accepted and the colour stays. The hint has to be the last line logged.
    EXPECT_EQ(j->jumps(), 3);
    EXPECT_EQ(j->renderer->material().color, kTwoJumps);
    EXPECT_NE(log::history().back().text.find("colorJumps"), std::string::npos);
}

TEST_F(JumpTest, LandingRefillsOneJumpWithParticlesOnlyWhenNoneIsLeft) {
    // With a jump in hand a landing neither adds to the count nor plays an effect, so 2 is not cut
    // back to 1 either.
    for (int left : {1, 2}) {
        j->setJumps(left);
        land({1, -0.5f});
        EXPECT_EQ(j->jumps(), left);
        EXPECT_EQ(playingLandings(), 0);
    }
    j->setJumps(0);
    land({1.5f, -0.5f});
    EXPECT_EQ(j->jumps(), 1);
    EXPECT_EQ(j->renderer->material().color, kOneJump);
    ASSERT_EQ(playingLandings(), 1);
    for (auto& p : manager->particlePool->slimeTouchGroundParticleList)
        if (p->isPlaying()) {
            EXPECT_EQ(p->transform().position(), (Vec3{1.5f, -0.5f, 0}));
        }
}

TEST_F(JumpTest, LaunchPlaysTheJumpParticlesAtTheSlime) {
    // Moves the slime away from the origin, so an effect left at its default position would fail
    // the check.
    body->SetPositionAngleAll({2, 3}, 0, true, true);
    frames(1);
    launch(drag(160, {1, 0}));
    int playing = 0;
    for (auto& p : manager->particlePool->slimeJumpParticleList) {
        if (!p->isPlaying()) continue;
        ++playing;
        EXPECT_NEAR(p->transform().position().x, 2, 1e-3f);
        EXPECT_NEAR(p->transform().position().y, 3, 1e-3f);
    }
    EXPECT_EQ(playing, 1);
}

class FlyBallJumpTest : public JumpTest {
public:
    void SetUp() override {
        JumpTest::SetUp();
        ball = &scene->createObject("fly ball").addComponent<flyBall>();
        ball->flyTime = 0.8f;
        ball->flySpeed = 12;
        ball->holder = j;
        ball->b = body;  // the slime it holds
        j->inFlyBall(ball);
        j->direction = {1, 0};
        j->cdTime = 0.3f;
    }
    flyBall* ball = nullptr;
};

TEST_F(FlyBallJumpTest, WhileCaughtAZeroDragLaunchesAtRestWithGravityHeldOff) {
    ball->mState = flyBallState::get;
    launch(drag(160, {-1, 0}));  // first: the direction of the drag, at the ball's speed
    EXPECT_NEAR(edgeVelocity(*body).x, -12, 1e-3f);
    EXPECT_EQ(ball->mState, flyBallState::fly);
    EXPECT_EQ(j->playerState, playerState::inFlyBall);

    ball->mState = flyBallState::get;
    body->removeGravityTime = -1;
    // A zero drag has no direction, so flySpeed has nothing to act along and the slime stays at
    // rest. The hold-off is still set to flyTime, 0.8, and one frame takes 0.02 from it. The
    // cool-down has lost two frames by now: 0.3 - 0.04 = 0.26.
    launch(drag(0));
    EXPECT_NEAR(edgeVelocity(*body).magnitude(), 0, 1e-3f);
    EXPECT_NEAR(body->removeGravityTime, 0.8f - 0.02f, 1e-5f);
    EXPECT_EQ(j->jumps(), 1);  // no jump, no cool-down
    EXPECT_NEAR(j->cdTime, 0.3f - 0.04f, 1e-5f);
}

TEST_F(FlyBallJumpTest, WhileFlyingAnyDragLeavesAlongTheStoredDirection) {
    ball->mState = flyBallState::fly;
    body->removeGravityTime = 5;  // a longer hold-off running: replaced all the same
    j->move(drag(160, {0, -1}).begin, drag(160, {0, -1}).end);
    EXPECT_FLOAT_EQ(body->removeGravityTime, 0.8f);
    EXPECT_EQ(j->playerState, playerState::onAir);
    EXPECT_EQ(ball->mState, flyBallState::fly);  // the ball finishes its own flight
    frames(1);
    // The drag pointed down, but the slime leaves along the stored (1, 0) at the minimum launch
    // speed, and the jump is kept.
    EXPECT_NEAR(edgeVelocity(*body).x, j->jumpVmin, 1e-3f);
    EXPECT_NEAR(edgeVelocity(*body).y, 0, 1e-3f);
    EXPECT_EQ(j->jumps(), 1);
}

TEST_F(FlyBallJumpTest, AWaitingBallIgnoresDragsAndAVanishedOneLetsThemThrough) {
    ball->mState = flyBallState::wait;
    launch(drag(160));
    EXPECT_NEAR(edgeVelocity(*body).magnitude(), 0, 1e-3f);
    EXPECT_EQ(j->playerState, playerState::inFlyBall);

    destroy(&ball->gameObject());
    frames(1);
    // With the ball gone the ordinary rules apply again, so the cool-down left from the set-up has
    // to be cleared for this drag to launch.
    j->cdTime = 0;
    launch(drag(160));
    EXPECT_EQ(j->playerState, playerState::onAir);
    EXPECT_EQ(j->jumps(), 0);
    EXPECT_NEAR(edgeVelocity(*body).y, 30, 1e-3f);
}

TEST_F(FlyBallJumpTest, TheBallsFlightTimerEndsTheFlight) {
    ball->mState = flyBallState::get;
    launch(drag(160));
    // flyTime is 0.8 s, or 40 frames. No further drag is made: the ball's timer alone moves the
    // ball to wait and the slime to onAir.
    frames(45);  // 0.9 s > flyTime
    EXPECT_EQ(ball->mState, flyBallState::wait);
    EXPECT_EQ(j->playerState, playerState::onAir);
}

TEST_F(JumpTest, LandingSoundOnlyAboveSpeed10OnGround) {
    SceneObject& sounds = scene->createObject("audioManager");
    auto& source = sounds.addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip.set(AudioClip::fromSamples("thud", std::vector<float>(44100, 0.f)));
    auto& audio = sounds.addComponent<audioManager>();
    audio.touchGround = &source;

    // Speed 10 itself is silent, and so is a fast hit on something without a ground tag. Louder
    // and higher with speed: at 20, d = 0.2, giving volume 0.8 and pitch 0.7.
    struct Case {
        const char* tag;
        float speed;
        bool sound;
    } cases[] = {{"ground", 10, false}, {"ground", 10.5f, true}, {"ground2", 20, true}, {"Untagged", 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.speed));
        // Silences the sound of the case before, which would otherwise make a silent case look as
        // if it had played.
        source.stop();
        SceneObject& floor = scene->createObject("floor");
        floor.setTag(c.tag);
        auto& box = floor.addComponent<BoxCollider>();
        body->velocity = {0, -c.speed};
        j->onTriggerEnter(box);
        EXPECT_EQ(source.isPlaying(), c.sound);
        if (c.sound) {
            const float d = (c.speed - 10) * 0.02f;
            EXPECT_FLOAT_EQ(source.volume, d + 0.6f);
            EXPECT_FLOAT_EQ(source.pitch, d + 0.5f);
        }
        j->onTriggerExit(box);  // leaving is silent
        destroy(&floor);
    }
}

// Uses a scene of its own with a bare jump, so it resets the clock and the log itself. The drag is
// long enough for a launch, yet the jump is not spent.
TEST(JumpWithoutBody, DragsDoNothingAndSayWhy) {
    Time::reset();
    log::setEcho(false);
    log::clearHistory();
    Scene scene("no body");
    auto& j = scene.createObject("slime").addComponent<jump>();
    scene.runFrames(1);
    j.move({0, 0}, {500, 500});
    EXPECT_EQ(j.jumps(), 1);
    bool said = false;
    for (auto& line : log::history()) said = said || line.text.find("needs a WobboSpringBody") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
