/*
 * Checks the touch gesture from press to release. down records the press point, slows time to 0.3
 * and shows the aim indicator; up restores time, starts the indicator's fade and hands the drag to
 * the slime's jump. Pointer state is set before each call, because the handlers read the position
 * from Input and take no arguments. The tests also cover a second finger, a release without a
 * press and a missing player.
 */
#include <gtest/gtest.h>

#include "player_fixture.h"

using namespace slime;
using namespace slime::test;

namespace {

class PlayerInputTest : public PlayerTest {
public:
    void SetUp() override {
        PlayerTest::SetUp();
        j = &addSlime({0, 0}, /*gravityOn=*/false);
        addManager(j);
        gui = &addAim();
        frames(1);
        // Fetched after the first frame, as the tests reach the input through its static instance.
        input = playerInput::instance.get();
        ASSERT_NE(input, nullptr);
    }
    jump* j = nullptr;
    directionGUI* gui = nullptr;
    playerInput* input = nullptr;
};

TEST_F(PlayerInputTest, PressAimsInSlowMotionOnceAndReleaseLaunchesAndRestores) {
    const float before = Time::fixedDeltaTime();
    pointerAt({900, 500}, PointerEvent::Type::Down);
    input->down();
    EXPECT_TRUE(input->buttonDown);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    EXPECT_EQ(Time::fixedDeltaTime(), before * 0.3f);
    EXPECT_EQ(input->downXY, (Vec3{900, 500, 0}));
    EXPECT_TRUE(gui->update);
    EXPECT_EQ(gui->startXY, (Vec3{900, 500, 0}));

    pointerAt({920, 510});
    // If the second press were taken, the fixed step would be scaled twice, by 0.3 * 0.3 = 0.09,
    // and the press point would move to (920, 510).
    input->down();  // a second press while aiming changes nothing
    EXPECT_EQ(Time::fixedDeltaTime(), before * 0.3f);
    EXPECT_EQ(input->downXY, (Vec3{900, 500, 0}));

    pointerAt({900, 700}, PointerEvent::Type::Up);
    input->up();
    EXPECT_FALSE(input->buttonDown);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Time::fixedDeltaTime(), before * 0.3f / 0.3f);
    // An exact comparison on purpose: multiplying and dividing by 0.3 has to give back the very
    // same float, or the fixed step would drift from gesture to gesture.
    EXPECT_EQ(Time::fixedDeltaTime(), before);
    EXPECT_EQ(input->upXY, (Vec3{900, 700, 0}));
    EXPECT_TRUE(gui->fading);
    EXPECT_EQ(j->jumps(), 0);  // 200 pixels up: a launch
    EXPECT_EQ(j->direction, (Vec2{0, 1}));
}

TEST_F(PlayerInputTest, ASecondFingerLiftedDuringTheDragDoesNotLaunch) {
    Input::queue({PointerEvent::Type::Down, {900, 500}, 1});
    Input::beginFrame();
    input->down();
    Input::queue({PointerEvent::Type::Down, {300, 300}, 2});
    Input::queue({PointerEvent::Type::Move, {900, 700}, 1});
    Input::queue({PointerEvent::Type::Up, {300, 300}, 2});
    Input::beginFrame();
    // The gesture belongs to finger 1, which is still down, so this call must leave the aim and
    // the jump alone. The later release of finger 1 ends it with a drag of 200 pixels up.
    input->up();  // the area saw finger 2 leave
    EXPECT_TRUE(input->buttonDown);
    EXPECT_EQ(j->jumps(), 1);
    Input::queue({PointerEvent::Type::Up, {900, 700}, 1});
    Input::beginFrame();
    input->up();
    EXPECT_FALSE(input->buttonDown);
    EXPECT_EQ(j->jumps(), 0);
    EXPECT_EQ(input->upXY, (Vec3{900, 700, 0}));
}

TEST_F(PlayerInputTest, AReleaseWithoutPressDoesNothing) {
    // A value that is neither 1 nor 0.3 shows that the stray release does not restore a time scale
    // it never changed.
    Time::setTimeScale(0.5f);  // as some other screen left it
    pointerAt({100, 100}, PointerEvent::Type::Up);
    input->up();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(j->jumps(), 1);
    EXPECT_FALSE(gui->fading);
}

TEST_F(PlayerInputTest, AReleaseAtThePressPointBrakes) {
    j->move({960, 540}, {960, 760});  // flying up
    frames(1);
    ASSERT_NEAR(edgeVelocity(*j->sBody).y, 30, 1e-3f);
    // The launch spent the jump; giving it back lets the check below tell a brake, which keeps it,
    // from a launch.
    j->setJumps(1);
    pointerAt({700, 300}, PointerEvent::Type::Down);
    input->down();
    pointerAt({700, 300}, PointerEvent::Type::Up);
    input->up();
    EXPECT_EQ(j->jumps(), 1);
    frames(1);
    EXPECT_NEAR(edgeVelocity(*j->sBody).magnitude(), 0, 1e-3f);
}

TEST_F(PlayerInputTest, WithoutAPlayerTheGestureStillRestoresTime) {
    // The slime is gone before the press, so the release has nobody to launch, but slow motion
    // must still end.
    destroy(&j->gameObject());
    frames(1);
    pointerAt({700, 300}, PointerEvent::Type::Down);
    input->down();
    pointerAt({700, 600}, PointerEvent::Type::Up);
    input->up();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
}

}  // namespace
