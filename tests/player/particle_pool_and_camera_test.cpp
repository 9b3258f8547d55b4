/*
 * Checks the pool that plays launch and landing effects, and the camera that follows a target. The
 * pool tests call the play methods directly and look at the two lists: an effect that has finished
 * is used again, and a list grows when all its effects are busy. The camera test steps frames and
 * compares positions with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/particles/particle_system.h"
#include "player/game_camera.h"
#include "player_fixture.h"

using namespace slime;
using namespace slime::test;

namespace {

class ParticlePoolTest : public PlayerTest {
public:
    // The manager gets no player, since the pool is driven directly. The frame lets the pool start
    // and fill its lists.
    void SetUp() override {
        PlayerTest::SetUp();
        pool = addManager(nullptr).particlePool.get();
        frames(1);
    }
    particlePool* pool = nullptr;
};

TEST_F(ParticlePoolTest, StartsWithThreeOfEachAndGrowsByOneWhenAllAreBusy) {
    ASSERT_EQ(pool->slimeJumpParticleList.size(), 3u);
    ASSERT_EQ(pool->slimeTouchGroundParticleList.size(), 3u);
    // No frame runs between the calls, so the first three effects are still playing when the
    // fourth is asked for, and the list has to grow.
    for (int i = 0; i < 4; ++i) pool->slimeJumpParticlePlay({float(i), 0, 0}, {1, 0});
    ASSERT_EQ(pool->slimeJumpParticleList.size(), 4u);
    for (auto& p : pool->slimeJumpParticleList) EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(pool->slimeJumpParticleList[3]->transform().position(), (Vec3{3, 0, 0}));
    EXPECT_EQ(pool->slimeTouchGroundParticleList.size(), 3u);

    // 50 frames are 1 s; a burst lasts at most 0.1 s of emission plus 0.5 s of particle life.
    frames(50);  // every effect is over
    for (int i = 0; i < 4; ++i) pool->slimeJumpParticlePlay({0, float(i), 0}, {0, 1});
    EXPECT_EQ(pool->slimeJumpParticleList.size(), 4u);  // reused, never shrunk
    for (int i = 0; i < 5; ++i) pool->slimeTouchGroundParticlePlay({float(i), -1});
    EXPECT_EQ(pool->slimeTouchGroundParticleList.size(), 5u);
}

TEST_F(ParticlePoolTest, LaunchEffectsPointBackAlongTheLaunchAndLandingsKeepTheirRotation) {
    struct Case {
        Vec2 direction;
        float rotation;  // of the effect's up axis
    } cases[] = {{{0, 1}, 180}, {{1, 0}, 90}, {{-1, 0}, -90}, {{0, -1}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direction.x << "," << c.direction.y);
        // Lets the effect of the previous case finish, so that entry 0 is free and is the one
        // played again.
        frames(50);
        pool->slimeJumpParticlePlay({1, 2, 0}, c.direction);
        ParticleSystem& p = *pool->slimeJumpParticleList[0];
        // Wrapping the difference makes 180 and -180 count as the same rotation.
        EXPECT_NEAR(mathf::wrapAngle(p.transform().rotation() - c.rotation), 0, 1e-4f);
        // The effect's particles fly away from the flight direction.
        EXPECT_NEAR(p.transform().up().x, -c.direction.x, 1e-5f);
        EXPECT_NEAR(p.transform().up().y, -c.direction.y, 1e-5f);
    }
    ParticleSystem& landing = *pool->slimeTouchGroundParticleList[0];
    // A rotation other than 0, so that a landing which reset it would be noticed.
    landing.transform().setRotation(30);
    pool->slimeTouchGroundParticlePlay({4, -2});
    EXPECT_EQ(landing.transform().position(), (Vec3{4, -2, 0}));
    EXPECT_FLOAT_EQ(landing.transform().rotation(), 30);
}

TEST_F(ParticlePoolTest, ATemplateWithoutParticlesPlaysNothingAndSaysSo) {
    std::string error;
    auto empty = Template::parse(R"({"name": "nothing"})", "nothing", error);
    ASSERT_TRUE(empty) << error;
    auto& other = scene->createObject("other pool").addComponent<particlePool>();
    // One template has no ParticleSystem and the landing template is not set at all; both lists
    // stay empty and playing from them must do no harm.
    other.slimeJumpParticle.set(empty, "nothing");
    frames(1);
    EXPECT_TRUE(other.slimeJumpParticleList.empty());
    EXPECT_TRUE(other.slimeTouchGroundParticleList.empty());
    other.slimeJumpParticlePlay({0, 0, 0}, {0, 1});
    other.slimeTouchGroundParticlePlay({0, 0});
    bool said = false;
    for (auto& line : log::history()) said = said || line.text.find("has no ParticleSystem") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST(GameCamera, ClosesAFifthOfTheWayEachFrameAndStaysWithoutATarget) {
    Time::reset();
    Scene scene("camera");
    SceneObject& target = scene.createObject("target");
    target.transform().setPosition({10, 5, 0});
    SceneObject& camObject = scene.createObject("camera");
    camObject.transform().setPosition({0, 0, -10});
    auto& cam = camObject.addComponent<gameCamera>();
    cam.addY = 2;

    scene.runFrames(3);  // no target yet
    EXPECT_EQ(camObject.transform().position(), (Vec3{0, 0, -10}));
    EXPECT_EQ(cam.po, (Vec3{0, 0, -10}));

    cam.target = &target;
    scene.runFrames(1);
    // The goal is (10, 5 + addY) = (10, 7). A fifth of the way from 0 gives x = 2 and y = 1.4, and
    // z is left alone.
    EXPECT_NEAR(camObject.transform().position().x, 2, 1e-5f);
    EXPECT_NEAR(camObject.transform().position().y, 1.4f, 1e-5f);
    EXPECT_EQ(camObject.transform().position().z, -10);
    // The frame time is 25 times longer, but the step is still a fifth of what remains: 2 + 8 / 5
    // = 3.6.
    scene.runFrames(1, 0.5f);  // per frame, whatever the frame time
    EXPECT_NEAR(camObject.transform().position().x, 3.6f, 1e-5f);
    scene.runFrames(100);
    EXPECT_NEAR(camObject.transform().position().x, 10, 1e-4f);
    EXPECT_NEAR(camObject.transform().position().y, 7, 1e-4f);

    // A destroyed target counts as none: the camera rests where it was instead of moving towards
    // the origin.
    destroy(&target);
    scene.runFrames(2);
    const Vec3 stays = camObject.transform().position();
    scene.runFrames(5);
    EXPECT_EQ(camObject.transform().position(), stays);
}

}  // namespace
