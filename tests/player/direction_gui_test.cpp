#include <gtest/gtest.h>

#include "platform/ui/canvas_renderer.h"
#include "player_fixture.h"

using namespace slime;
using namespace slime::test;

namespace {

class DirectionGuiTest : public PlayerTest {
public:
    void SetUp() override {
        PlayerTest::SetUp();
        // With gravity off, the slime is not pulled away while frames run for the indicator.
        j = &addSlime({2, 1}, /*gravityOn=*/false);
        addManager(j);
        gui = &addAim();
        // The indicator gets one frame before any test calls updateOn; the length limits below are
        // also read after a first frame.
        frames(1);
    }
    // Moves the finger and redraws.
    void fingerAt(Vec2 p) {
        pointerAt(p);
        frames(1);
    }
    // The pieces' world positions are in screen pixels, so they compare directly with finger
    // positions.
    Vec2 worldOf(const char* piece) const { return gui->piece(piece)->transform().position().xy(); }
    float alphaOf(const char* piece) const {
        return gui->piece(piece)->gameObject().getComponent<CanvasRenderer>()->GetAlpha();
    }
    // Frames until the indicator has hidden itself (at most one second).
    int framesUntilHidden() {
        // Fifty frames of 0.02 s make up the second. The count includes the frame in which update
        // turned false.
        for (int n = 1; n <= 50; ++n) {
            frames(1);
            if (!gui->update) return n;
        }
        // Callers require a positive count, so -1 fails them.
        return -1;
    }
    jump* j = nullptr;
    directionGUI* gui = nullptr;
};

TEST_F(DirectionGuiTest, LengthsAreFractionsOfTheScreenHeight) {
    struct Case {
        int w, h;
        float min, max;
    } cases[] = {{1920, 1080, 60, 90}, {1080, 1920, 106, 159}, {800, 500, 27, 40.5f}};
    // The minimum is the height divided by 18 and rounded down, the maximum 1.5 times that. For
    // 500 px, 27.8 becomes 27 and the maximum 40.5; the width plays no part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        // Replacing the scene destroys the one the fixture filled, so j and gui must not be used
        // from here on, only g.
        scene = std::make_unique<Scene>("screen " + std::to_string(c.h));
        Screen::setSize(c.w, c.h);
        directionGUI& g = addAim();
        frames(1);
        EXPECT_FLOAT_EQ(g.minLength, c.min);
        EXPECT_FLOAT_EQ(g.maxLength, c.max);
    }
}

TEST_F(DirectionGuiTest, PiecesSitUnderThePressPointAndTheFingerWithinTheLengthLimits) {
    pointerAt({900, 500}, PointerEvent::Type::Down);
    gui->updateOn({900, 500, 0});
    struct Case {
        Vec2 finger;
        Vec2 up;       // where the finger square ends up
        float length;  // of the bar
        float arrowLength;  // 0: no arrow
        float angle;
    } cases[] = {
        // The arrow runs from 0.6 at the braking threshold (60) to 2.5 at full power, a drag of
        // twice the jump controller's minLength (80): 0.6 + 1.9 x (drag - 60) / 100.
        {{930, 500}, {900, 500}, 0, 0, -90},             // shorter than minLength (60)
        {{900, 575}, {900, 575}, 75, 0.885f, 0},         // between: exactly under the finger
        {{900, 560}, {900, 560}, 60, 0.6f, 0},           // at minLength: the arrow's shortest
        {{600, 500}, {810, 500}, 90, 2.5f, 90},          // longer than maxLength (90): the bar stops there
        {{1000, 400}, {963.63961f, 436.36039f}, 90, 2.1470065f, -135},  // 141.4: the arrow still grows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
        fingerAt(c.finger);
        EXPECT_EQ(worldOf("down"), (Vec2{900, 500}));
        EXPECT_NEAR(worldOf("up").x, c.up.x, 1e-3f);
        EXPECT_NEAR(worldOf("up").y, c.up.y, 1e-3f);
        EXPECT_FLOAT_EQ(gui->length, c.length);
        const Vec2 mid = (worldOf("up") + worldOf("down")) * 0.5f;
        EXPECT_NEAR(worldOf("mid").x, mid.x, 1e-3f);
        EXPECT_NEAR(worldOf("mid").y, mid.y, 1e-3f);
        if (c.length > 0) {
            EXPECT_NEAR(gui->angle, c.angle, 1e-3f);
            EXPECT_NEAR(gui->piece("mid")->transform().rotation(), c.angle, 1e-3f);
        }
        // The bar's mesh spans the length, press-square width at the bottom, finger-square at the top.
        const auto& v = gui->midMesh().vertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_FLOAT_EQ(v[1].y - v[0].y, c.length);
        EXPECT_FLOAT_EQ(v[3].x - v[0].x, gui->d_width);
        EXPECT_FLOAT_EQ(v[2].x - v[1].x, gui->u_width);
        EXPECT_FLOAT_EQ(gui->upMesh().vertices()[2].x * 2, gui->u_width);
        EXPECT_FLOAT_EQ(gui->downMesh().vertices()[2].x * 2, gui->d_width);
        // The arrow: turned along the drag, longer the harder the jump, its tail clear of the
        // slime's outline on the side the slime will go.
        const Vec2 size = gui->arrow->size();
        EXPECT_NEAR(mathf::wrapAngle(gui->arrow->transform().rotation() - c.angle), 0, 1e-3f);
        if (c.arrowLength == 0) {
            EXPECT_FALSE(gui->arrow->enabled());
            continue;
        }
        EXPECT_TRUE(gui->arrow->enabled());
        EXPECT_FLOAT_EQ(size.x, directionGUI::kArrowWidth);
        EXPECT_NEAR(size.y, c.arrowLength, 1e-4f);
        const Vec2 dir = (c.finger - Vec2{900, 500}).normalized();
        const Vec2 centre = j->transform().position().xy();
        const Vec2 tail = gui->arrow->transform().position().xy() - dir * (size.y * 0.5f);
        for (const WobboPointMass& pm : j->sBody->mEdgePointMasses)
            EXPECT_LT(Vec2::dot(pm.mPosition - centre, dir), Vec2::dot(tail - centre, dir) - 0.1f);
        // Nothing of the arrow sideways off the launch line.
        EXPECT_NEAR(Vec2::cross(gui->arrow->transform().position().xy() - centre, dir), 0, 1e-4f);
    }
}

// A phone turned between two aims: the pieces still sit under the press point and the finger, and
// the lengths are those of the new screen (1920 / 18 = 106 to 160 pixels).
TEST_F(DirectionGuiTest, AfterTheScreenTurnsThePiecesStillSitUnderThePressPoint) {
    pointerAt({900, 500}, PointerEvent::Type::Down);
    gui->updateOn({900, 500, 0});
    fingerAt({900, 570});
    gui->updateOff();
    frames(1);
    Screen::setSize(1080, 1920);
    pointerAt({300, 1500}, PointerEvent::Type::Down);
    gui->updateOn({300, 1500, 0});
    EXPECT_FLOAT_EQ(gui->minLength, 106);
    EXPECT_FLOAT_EQ(gui->maxLength, 159);
    fingerAt({300, 1620});
    EXPECT_EQ(worldOf("down"), (Vec2{300, 1500}));
    EXPECT_NEAR(worldOf("up").x, 300, 1e-3f);
    EXPECT_NEAR(worldOf("up").y, 1620, 1e-3f);
}

TEST_F(DirectionGuiTest, WithNoJumpLeftOnlyTheSquaresShow) {
    j->setJumps(0);
    gui->updateOn({900, 500, 0});
    // One finger is at a length that normally shows a bar, the other far beyond the maximum; both
    // must collapse to zero.
    for (Vec2 finger : {Vec2{900, 575}, Vec2{200, 100}}) {
        fingerAt(finger);
        EXPECT_EQ(gui->length, 0);
        EXPECT_EQ(worldOf("up"), worldOf("down"));
        EXPECT_FALSE(gui->arrow->enabled());
        EXPECT_EQ(alphaOf("down"), 1);
        EXPECT_EQ(alphaOf("up"), 1);
    }
}

TEST_F(DirectionGuiTest, TheFirstPressGrowsInScaledTimeAndLaterOnesInRealTime) {
    Time::setTimeScale(0.3f);  // aiming
    gui->updateOn({900, 500, 0});
    EXPECT_FLOAT_EQ(gui->u_width, 0.2f * gui->the_u_width);
    frames(5);  // 0.1 s of real time, 0.03 s of game time
    EXPECT_LT(gui->u_width, 0.8f * gui->the_u_width);
    // Now 25 frames have passed, 0.5 s of real time but 0.15 s of game time, and the growth is
    // complete.
    frames(20);
    EXPECT_FLOAT_EQ(gui->u_width, gui->the_u_width);

    gui->updateOff();
    // The first indicator has to be fully hidden, or the next press would interrupt a fade instead
    // of starting afresh.
    ASSERT_GT(framesUntilHidden(), 0);
    gui->updateOn({700, 300, 0});
    EXPECT_FLOAT_EQ(gui->d_width, 0.2f * gui->the_d_width);
    // The same five frames that left the first press unfinished are enough here, because 0.1 s of
    // real time counts rather than 0.03 s of game time.
    frames(5);
    EXPECT_FLOAT_EQ(gui->u_width, gui->the_u_width);
    EXPECT_FLOAT_EQ(gui->d_width, gui->the_d_width);
}

TEST_F(DirectionGuiTest, FadingHidesHalfwayAndAPressDuringTheFadeShowsItAgain) {
    gui->updateOn({900, 500, 0});
    frames(10);
    gui->updateOff();
    EXPECT_TRUE(gui->fading);
    const int hiddenAfter = framesUntilHidden();
    EXPECT_GE(hiddenAfter, 1);
    EXPECT_LT(hiddenAfter, 5);  // before the 0.1 s shrink ends
    EXPECT_FALSE(gui->fading);
    EXPECT_LT(gui->d_width, 0.6f * gui->the_d_width);
    for (const char* p : {"mid", "up", "down"}) EXPECT_EQ(alphaOf(p), 0) << p;
    EXPECT_EQ(gui->arrow->color, (Color{1, 1, 1, 0}));  // colour kept, alpha 0

    gui->updateOn({900, 500, 0});
    frames(10);
    gui->updateOff();
    frames(1);  // shrinking, not yet hidden
    // Asserted because otherwise the next press would only repeat the case of an indicator already
    // hidden.
    ASSERT_TRUE(gui->fading);
    gui->updateOn({500, 500, 0});
    EXPECT_TRUE(gui->update);
    EXPECT_FALSE(gui->fading);
    for (const char* p : {"mid", "up", "down"}) EXPECT_EQ(alphaOf(p), 1) << p;
    EXPECT_EQ(gui->arrow->color, gui->arrowColor);
    // Five frames cover the whole 0.1 s shrink, so a fade that was not cancelled would have hidden
    // the pieces by now.
    frames(5);
    EXPECT_TRUE(gui->update);
    EXPECT_FLOAT_EQ(gui->d_width, gui->the_d_width);
}

TEST_F(DirectionGuiTest, ATutorialReplayDragsThePiecesAndEndsInARealJump) {
    gui->tutorial = true;
    pointerAt({100, 100});  // the real pointer is ignored
    gui->tutorialGo({900, 500, 0}, {900, 700, 0}, 0.5f);
    EXPECT_TRUE(gui->update);
    frames(5);
    EXPECT_GT(gui->nowXY.y, 500);
    EXPECT_LT(gui->nowXY.y, 700);
    EXPECT_EQ(gui->nowXY.x, 900);
    // The finger square stops at 590, the press point plus the maximum length of 90, while nowXY
    // travels on to 700.
    EXPECT_NEAR(worldOf("up").y, std::min(gui->nowXY.y, 590.f), 1e-3f);
    frames(10);  // the drag has reached its end; the pause runs
    EXPECT_EQ(gui->nowXY, (Vec3{900, 700, 0}));
    // Reaching the end of the drag does not launch yet; the jump is spent only after the pause.
    EXPECT_EQ(j->jumps(), 1);
    frames(16);
    EXPECT_EQ(j->jumps(), 0);  // move(start, end) launched the slime up
    EXPECT_EQ(j->direction, (Vec2{0, 1}));
    // Both outcomes are accepted, since the shrink may or may not have finished by this frame.
    EXPECT_TRUE(gui->fading || !gui->update);
}

TEST_F(DirectionGuiTest, WithoutAPlayerTheIndicatorDoesNotRedraw) {
    destroy(&j->gameObject());
    frames(1);
    gui->updateOn({900, 500, 0});
    // With a player this finger position gives a bar of 75, so a length of 0 shows that the redraw
    // was skipped.
    fingerAt({900, 575});
    EXPECT_EQ(gui->length, 0);  // never redrawn
}

}  // namespace
