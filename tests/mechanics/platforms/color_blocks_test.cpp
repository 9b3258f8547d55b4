// Colour-switch and crumbling blocks with the game's slime.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mechanics/platforms/color_blocks.h"
#include "mechanics/platforms/platform_scene.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"

namespace slime::test {
namespace {

// The controller is a root object named "colours" and the block looks it up as "/colours", so the
// tests build the controller first. A block takes part in the switching through its group index
// alone.
class ColorBlockTest : public PlatformSceneTest {
public:
    colorDisappearBoxController& controller(int groups, int index, float time) {
        std::string colors;
        // The number of colours is the number of groups, so the same red serves for all. The
        // separator goes in front of each entry but the first: two groups give "#ff0000",
        // "#ff0000" with no trailing comma, which JSON would reject.
        for (int g = 0; g < groups; ++g) colors += std::string(g ? ", " : "") + "\"#ff0000\"";
        SceneObject& o = build(R"({"name": "colours", "components": [{"type": "colorDisappearBoxController",
            "index": )" + std::to_string(index) + R"(, "time": )" + std::to_string(time) + R"(, "colors": [)" + colors + "]}]}");
        auto& c = *o.getComponent<colorDisappearBoxController>();
        // The number and spacing of blinks are derived from `time`, so they are worked out before
        // a test starts stepping.
        c.calculateFlashtime();
        return c;
    }
    // A 3 x 1 colour block of group `group` with its place trigger and outline, its top at y = 0.
    SceneObject& block(int group) {
        // The solid part is a sibling of the place and the outline, so scaling it away leaves
        // those two at full size. The place is 0.1 larger than the solid on each side, which lets
        // it notice a slime that merely stands on the block.
        return build(R"({"name": "block", "tag": "ground", "transform": {"position": [0, -0.5, 0]},
          "children": [
            {"name": "place", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3.2, 1.2]},
                                             {"type": "dashecBoxTrigger"}]},
            {"name": "outline", "components": [{"type": "SpriteRenderer", "color": "#ffffff"}]},
            {"name": "solid", "tag": "ground",
             "components": [{"type": "BoxCollider", "size": [3, 1]}, {"type": "ground", "groundBox": "solid"},
                            {"type": "colorDisappearBox", "controller": "/colours", "dashecBox": "place",
                             "dashedBoxRenderer": "outline", "index": )" + std::to_string(group) + R"(}]}]})");
    }
};

TEST_F(ColorBlockTest, FlashTimesFitTheSwitchPeriod) {
    struct Case {
        float time, blinks, apart;
    };
    // In each row the blinks times their spacing give back the period: 3 x 3.5 / 3 = 3.5, 2 x 0.5
    // = 1 and 1 x 0.5 = 0.5.
    for (const Case& c : {Case{3.5f, 3, 3.5f / 3}, Case{1, 2, 0.5f}, Case{0.5f, 1, 0.5f}}) {
        colorDisappearBoxController k;
        k.time = c.time;
        k.calculateFlashtime();
        EXPECT_EQ(k.flashTimes, c.blinks) << c.time;
        EXPECT_FLOAT_EQ(k.flashTime, c.apart) << c.time;
    }
}

TEST_F(ColorBlockTest, TheControllerPresentsItsGroupsInTurnFromItsStartIndexAndBlinksBeforeEachSwitch) {
    auto& c = controller(3, 2, 2);
    std::vector<int> presented;
    int blinks = 0;
    // The listeners are attached before the first step, or the blink at the start would be missed.
    c.changeColor.addListener([&](std::int32_t g) { presented.push_back(g); });
    c.dashedBoxFlash.addListener([&] { ++blinks; });
    // 230 steps are 4.6 s. The switches fall at about 0.1, 2.1 and 4.1 s, so there is half a
    // second to spare for late waits, and the run still ends before the next blink near 5 s.
    steps(50 * 4 + 30);  // each wait may end up to a frame late
    EXPECT_EQ(presented, (std::vector<int>{2, 0, 1})) << "a switch every 2 s, the first 0.1 s after the start";
    EXPECT_EQ(blinks, 1 + 2 * 2) << "one at the start, then two per period, the last 0.1 s before each switch";
    EXPECT_TRUE(log::contains("start"));
}

TEST_F(ColorBlockTest, ABlockOfTheOnlyGroupStaysAtItsScaleAndLeavesTheSlimeOnItAlone) {
    // With a single group the next group is again group 0, so each switch brings back the block
    // that is already there.
    controller(1, 0, 1);
    SceneObject& b = block(0);
    SceneObject& solid = *b.findChild("solid");
    // A scale other than 1 shows that the block keeps the size its level gave it and is not reset
    // to (1, 1, 1).
    solid.transform().setLocalScale({1.5f, 1, 1});
    // The place reaches up to y = 0.1 while the slime rests on the block's top at 0, so the two
    // overlap although the slime is not inside the block.
    WobboSpringBody& body = slime({0, 0.9f});  // on top of the block, its bottom in the place's rim
    steps(50 * 3);
    EXPECT_EQ(solid.transform().localScale(), (Vec3{1.5f, 1, 1}));
    EXPECT_TRUE(b.findChild("place")->getComponent<dashecBoxTrigger>()->j) << "the slime touches the place";
    EXPECT_FALSE(b.findChild("place")->getComponent<dashecBoxTrigger>()->outing) << "but a block that stays pushes nothing";
    EXPECT_TRUE(solid.getComponent<Collider>()->enabled());
    EXPECT_NEAR(body.Position().y, 0.88f, 0.15f) << "still standing on it";
}

TEST_F(ColorBlockTest, ABlockReturningOnTheSlimeLetsItThroughAndPushesItOut) {
    controller(2, 1, 1);  // group 1 first: the block (group 0) goes, then comes back after 1 s
    SceneObject& b = block(0);
    // The floor's top is at y = -1, level with the block's bottom, so a resting slime has its
    // centre near -0.12, within the block's height.
    floor({0, -1.5f}, {30, 1});  // right under the block: a slime on it sits in the block's place
    auto& solid = *b.findChild("solid")->getComponent<colorDisappearBox>();
    auto& place = *b.findChild("place")->getComponent<dashecBoxTrigger>();
    steps(15);
    EXPECT_EQ(solid.transform().localScale(), (Vec3{0, 0, 0})) << "its group is away";
    WobboSpringBody& body = slime({0.5f, -0.1f});  // sitting where the block will be
    // These 40 steps bring the clock to 1.1 s, about when group 0 is due back, so the slime has
    // long settled in the place by then.
    steps(40);
    ASSERT_TRUE(place.j) << "the place knows the slime is in it";
    stepUntil([&] { return place.outing; }, 60);
    ASSERT_TRUE(place.outing);
    EXPECT_FALSE(solid.c->enabled()) << "the returning block lets the slime through";
    // rfind with position 0 is a starts-with test: the rest of the line is left open.
    EXPECT_TRUE(std::any_of(log::history().begin(), log::history().end(),
                            [](const log::Line& l) { return l.text.rfind("boom     ", 0) == 0; }));
    steps(1);
    EXPECT_GT(body.velocity.magnitude(), 10) << "pushed out at speed";
    // The collider has to stay off until the slime is out of the place, since a solid box closing
    // around a soft body would trap it. Leaving clears j, ends the push and makes the block solid.
    const int left = stepUntil([&] { return !place.j; }, 150);
    ASSERT_LT(left, 150) << "the slime left the place";
    EXPECT_TRUE(solid.c->enabled()) << "and the block is solid again";
    EXPECT_FALSE(place.outing);
}

// A 3 x 1 crumbling block with its top at y = 0.
class CrumbleTest : public PlatformSceneTest {
public:
    // Both "." paths point at the block's own collider. It carries the slime while solid and
    // reports whether the place is occupied once it has become a trigger.
    touchDisappearObject& crumbling(float time) {
        SceneObject& o = build(R"({"name": "crumbling", "tag": "ground", "transform": {"position": [0, -0.5, 0]},
          "components": [{"type": "BoxCollider", "size": [3, 1]}, {"type": "ground", "groundBox": "."},
                         {"type": "SpriteRenderer", "color": "#ffffff"},
                         {"type": "touchDisappearObject", "triCollider": ".", "time": )" + std::to_string(time) + "}]}");
        steps(1);
        return *o.getComponent<touchDisappearObject>();
    }
};

TEST_F(CrumbleTest, ABlockStoodOnLongEnoughCrumblesTheSlimeFallsThroughAndItComesBackWhenThePlaceIsFree) {
    auto& block = crumbling(0.5f);
    floor({0, -6}, {30, 1});
    WobboSpringBody& body = slime({0, 0.9f});
    // A crumbled block is recognised by its collider turning into a trigger; a disabled one could
    // not tell when the slime has left.
    const int crumbled = stepUntil([&] { return block.c->isTrigger(); }, 100);
    EXPECT_LT(crumbled, 60) << "half a second of standing, plus the landing";
    EXPECT_FALSE(block.r->enabled());
    steps(60);
    EXPECT_LT(body.Position().y, -3) << "the slime fell through";
    EXPECT_FALSE(block.inTri);
    // Two seconds are 100 steps and 60 have passed since the block went, so about 40 remain: hence
    // the bounds of 30 and 60.
    const int back = stepUntil([&] { return !block.c->isTrigger(); }, 200);
    EXPECT_GT(back, 30) << "gone for two seconds";
    EXPECT_LT(back, 60);
    EXPECT_TRUE(block.r->enabled());
}

TEST_F(CrumbleTest, AnOccupiedPlaceKeepsTheBlockAwayUntilTheFirstCheckAfterItIsFree) {
    auto& block = crumbling(0.2f);
    // A ledge inside the block's place holds the slime there after the block has gone.
    floor({0, -0.6f}, {4, 0.2f});
    WobboSpringBody& body = slime({0, 0.9f});
    stepUntil([&] { return block.c->isTrigger(); }, 100);
    steps(150);  // 3 s: the two seconds are over, the slime is still inside
    EXPECT_TRUE(block.inTri);
    EXPECT_TRUE(block.c->isTrigger()) << "not back while the slime is in its place";
    body.setPosition({10, 5});
    // A check every 0.1 s comes once in 5 steps; the limit of 8 leaves a few for the trigger to
    // notice that the slime is gone.
    const int back = stepUntil([&] { return !block.c->isTrigger(); }, 50);
    EXPECT_LE(back, 8) << "back at the first 0.1 s check after the place is free";
}

TEST_F(CrumbleTest, StandingTimeDrainsAwayWhileTheSlimeIsOffTheBlock) {
    auto& block = crumbling(10);
    // No slime is present: the flag is set by hand, and the 10 s limit is far beyond the 1.5 s of
    // the test, so the block cannot crumble meanwhile.
    block.on = true;
    steps(50);
    const float stood = block.onTime;
    EXPECT_NEAR(stood, 1, 0.05f);
    block.on = false;
    steps(25);
    EXPECT_NEAR(block.onTime, stood - 0.5f, 0.05f) << "half a second away took half a second off";
}

}  // namespace
}  // namespace slime::test
