// The force test level played through as a player plays it: the forces_test scene, the recorded
// drags of tests/fixtures/replays/forces_1.json fed through the input system, fixed 1/50 s
// frames. On its way to the goal the slime meets every force zone, launcher and booster, and
// each leaves its mark on the slime's state as it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "mechanics/fly_ball.h"
#include "mechanics/forces/force_zones.h"
#include "mechanics/forces/hazards.h"
#include "mechanics/forces/launchers.h"
#include "physics/wobbo_body.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/replay.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/screen.h"
#include "player/jump.h"
#include "progress/level_mananger.h"
#include "replay_fixture.h"

using namespace slime;

namespace {

// Steps one scene frame by frame and polls its mechanics from outside, writing down the first
// frame at which each effect is observed. The component pointers are looked up once after loading
// and live no longer than the scene's inner block, so the findings are kept in variables declared
// outside it and judged after the scene is gone. Effects that leave no state to poll are looked
// for in the log instead. The run depends on process-wide settings (data root, time, input,
// screen, gravity), which are set before the scene is built.
constexpr int kFrames = 1800;  // 36 s: the replay reaches the goal at about 31 s

TEST(ForcesReplay, TheRecordedDragsCarryTheSlimeThroughEveryForceToTheGoal) {
    log::setEcho(false);
    // The checks at the end search the whole log history, so lines left by an earlier test would
    // count as this run's.
    log::clearHistory();
    const std::string previousData = Resources::dataRoot();
    Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");
    Time::reset();
    Input::reset();
    Screen::setSize(1920, 1080);
    PhysicsWorld2D::setGravity({0, -9.81f});

    std::string error;
    auto replay = test::loadReplayFixture("forces_1", error);
    ASSERT_TRUE(replay) << error;

    // Frames at which each effect showed, by name; what a trace of the run shows.
    std::map<std::string, int> seen;
    // Keeps the first sighting: an effect true on frames 40 to 60 stays recorded as 40, which is
    // what the order checks compare.
    auto mark = [&](const char* what, bool now, int frame) {
        if (now && !seen.count(what)) seen[what] = frame;
    };
    // -1 means not reached. Frames count from 1, so a recorded goal is above 0, and the loop below
    // stops on it.
    int goalAt = -1, spikeBalls = 0;
    {
        Scene scene("forces test");
        scene.system<InputSystem>().setReplay(replay);
        ASSERT_TRUE(loadSceneFile(scene, "forces_test", error)) << error;
        water* pool = scene.findObjectOfType<water>();
        windZone* wind = scene.findObjectOfType<windZone>();
        changeSpeedObject* pad = scene.findObjectOfType<changeSpeedObject>();
        attractiveForce* magnet = scene.findObjectOfType<attractiveForce>();
        iceAddSpeed* ice = scene.findObjectOfType<iceAddSpeed>();
        flyBall* ball = scene.findObjectOfType<flyBall>();
        jumpPlatform* jumpPad = scene.findObjectOfType<jumpPlatform>();
        flyZone* sky = scene.findObjectOfType<flyZone>();
        moveObjectFriction* belt = scene.findObjectOfType<moveObjectFriction>();
        doubleJumpBall* booster = scene.findObjectOfType<doubleJumpBall>();
        loopLaunch* cannon = scene.findObjectOfType<loopLaunch>();
        // The loop dereferences these pointers on each frame without further checks, so a mechanic
        // absent from the scene has to stop the test here.
        ASSERT_TRUE(pool && wind && pad && magnet && ice && ball && jumpPad && sky && belt && booster && cannon);
        ASSERT_TRUE(scene.findObjectOfType<trampoline>() && scene.findObjectOfType<doubleJumpBox>());
        const Vec2 magnetAt = magnet->transform().position().xy();
        // Totals over the run, not streaks: leaving the water or the belt does not set them back.
        int floating = 0, carried = 0;
        for (int frame = 1; frame <= kFrames && goalAt < 0; ++frame) {
            scene.frame(1.f / 50.f);
            levelMananger& m = *levelMananger::instance;
            // Read before the slime is checked, so the goal is recorded even on a frame that has
            // no body or player.
            if (m.inGoalSequence()) goalAt = frame;
            if (!m.nowBody || !m.nowPlayer) continue;
            WobboBody& slime = *m.nowBody;
            const Vec2 at = slime.Position();
            mark("speed pad", pad->resting(), frame);
            // Floating: at rest with its centre where buoyancy holds its weight.
            const float depth = std::abs(slime.theGravity.y) / (pool->k * Time::fixedDeltaTime());
            // Rest depth is gravity over k times the fixed step. With gravity 10, k 500 and a step
            // of 0.02 it is 10 / 10 = 1, so a pool->y of 3 accepts centres between 1.8 and 2.2.
            // The speed limit keeps out a slime that merely sinks through that band.
            floating += pool->bodys.contains(slime) && std::abs(at.y - (pool->y - depth)) < 0.2f &&
                        slime.velocity.magnitude() < 1;
            // 25 frames are half a second, so a brief pass through the right height is not taken
            // for floating.
            mark("floating in water", floating >= 25, frame);
            mark("blown by wind", wind->inBodys.contains(slime) && slime.velocity.x > 0.5f, frame);
            mark("two jumps", m.nowPlayer->jumps() == 2, frame);
            // Being the magnet's body is not enough: its gravity must also be switched off and its
            // centre within half a unit of where the magnet stood after loading.
            mark("held by the attractor", magnet->body.get() == &slime && slime.gravity == Vec2(0, 0) &&
                                               Vec2::distance(at, magnetAt) < 0.5f, frame);
            mark("on ice", ice->bodys.contains(slime), frame);
            mark("caught by the fly ball", ball->mState == flyBallState::get && ball->b.get() == &slime, frame);
            // The state alone could hold before the slime gathers speed, hence the limit of 10.
            mark("flown by the fly ball", ball->mState == flyBallState::fly && slime.velocity.magnitude() > 10, frame);
            mark("thrown by the jump pad", jumpPad->ve != Vec2(0, 0), frame);
            mark("cruising in the fly zone", sky->wobboBodies.contains(slime) && slime.gravity == Vec2(0, 0), frame);
            carried += belt->body.get() == &slime;
            mark("carried by the belt", carried >= 25, frame);
            mark("refilled by the ball", booster->disappear, frame);
            // Keeps the peak, so balls that are gone again by the end of the run still count.
            spikeBalls = std::max(spikeBalls, int(cannon->gameObject().children().size()));
        }
        // Resting in the goal, the slime is in the line of the cannon's spike balls.
        for (int frame = 0; frame < 150 && !log::contains("slime"); ++frame) scene.frame(1.f / 50.f);
    }
    // Has to come before the order checks: they read the map with [], which inserts a missing name
    // as frame 0, and count would then find it.
    for (const char* effect : {"speed pad", "floating in water", "blown by wind", "two jumps", "held by the attractor",
                               "on ice", "caught by the fly ball", "flown by the fly ball", "thrown by the jump pad",
                               "cruising in the fly zone", "carried by the belt", "refilled by the ball"})
        EXPECT_TRUE(seen.count(effect)) << "never seen: " << effect;
    // In the order of the course.
    EXPECT_LT(seen["speed pad"], seen["floating in water"]);
    EXPECT_LT(seen["floating in water"], seen["two jumps"]);
    EXPECT_LT(seen["two jumps"], seen["held by the attractor"]);
    EXPECT_LT(seen["held by the attractor"], seen["on ice"]);
    EXPECT_LT(seen["on ice"], seen["caught by the fly ball"]);
    // Starts a new chain from the flight; the catch and the flight are not compared with each
    // other. Wind and the refill ball are likewise checked for presence but not for order.
    EXPECT_LT(seen["flown by the fly ball"], seen["thrown by the jump pad"]);
    EXPECT_LT(seen["thrown by the jump pad"], seen["cruising in the fly zone"]);
    EXPECT_LT(seen["cruising in the fly zone"], seen["carried by the belt"]);
    // These words are matched against messages logged by the mechanics, so rewording a message
    // there fails the test here.
    EXPECT_TRUE(log::contains("trig")) << "the trampoline kicked";
    EXPECT_TRUE(log::contains("startFly"));
    EXPECT_TRUE(log::contains("add water fs"));
    // The extra loop after the goal waits for this word, for at most 150 frames or 3 s.
    EXPECT_TRUE(log::contains("slime")) << "a spike ball went off on the slime";
    EXPECT_GT(spikeBalls, 0);
    EXPECT_GT(goalAt, 0) << "the slime never reached the goal";
    for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;

    Resources::setDataRoot(previousData);
    Time::reset();
    Input::reset();
}

}  // namespace
