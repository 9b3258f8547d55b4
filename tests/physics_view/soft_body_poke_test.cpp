// Playing with a soft body by dragging it, and the soft-body demo scene as it starts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics_view/soft_body_poke.h"
#include "physics_view/sprite_mesh_link.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace slime::test {
namespace {

class SoftBodyPokeTest : public SoftBodyTest {
public:
    void SetUp() override {
        SoftBodyTest::SetUp();
        Input::reset();
        Screen::setSize(960, 540);
        scene->system<InputSystem>();
        Camera& camera = scene->createObject("Main Camera").addComponent<Camera>();
        camera.transform().setPosition({0, 0, -10});
        camera.orthographicSize = 5;
        camera_ = &camera;
        poke = &scene->createObject("poke").addComponent<SoftBodyPoke>();
    }
    void TearDown() override {
        SoftBodyTest::TearDown();
        Input::reset();
        Screen::setSize(1920, 1080);
    }
    // One frame with a pointer event at a world point.
    void frameWith(PointerEvent::Type type, Vec2 world) {
        Input::queue({type, camera_->worldToScreenPoint(Vec3(world)).xy(), PointerEvent::kReplay});
        steps(1);
    }
    WobboSpringBody& floatingSquare(Vec2 at) {
        return addBody("blob", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, at, {{0, 0}},
                       std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) { b.affectedByGravity = false; }));
    }

    SoftBodyPoke* poke = nullptr;

private:
    Camera* camera_ = nullptr;
};

TEST_F(SoftBodyPokeTest, DraggingAPointOfTheBodyPullsItAlong) {
    WobboSpringBody& body = floatingSquare({0, 0});
    steps(1);
    frameWith(PointerEvent::Type::Down, {0.9f, 0.9f});
    ASSERT_EQ(poke->grabbedBody(), &body);
    EXPECT_EQ(poke->heldPoints(), (std::vector<int32_t>{2}));  // the corner under the finger only

    // Held at one corner and taken to the right: the corner stays close to the finger and the body
    // comes along.
    for (int i = 0; i < 40; ++i) frameWith(PointerEvent::Type::Move, {4.9f, 0.9f});
    EXPECT_GT(body.Position().x, 2.5f);
    EXPECT_LT(Vec2::distance(body.getPointMass(2)->mPosition, {4.9f, 0.9f}), 1.f);

    frameWith(PointerEvent::Type::Up, {4.9f, 0.9f});
    EXPECT_EQ(poke->grabbedBody(), nullptr);
    const Vec2 released = body.Position();
    // No pull left, only its own motion: the finger moves on, the body does not go after it.
    frameWith(PointerEvent::Type::Move, {-20, -20});
    steps(20);
    EXPECT_GT(body.Position().x, released.x - 0.5f);
}

// A flick throws: the body leaves the finger with about the finger's speed, the way it went.
TEST_F(SoftBodyPokeTest, AFlickThrowsTheBodyTheWayTheFingerWent) {
    WobboSpringBody& body = floatingSquare({0, 0});
    steps(1);
    frameWith(PointerEvent::Type::Down, {0.9f, 0.9f});  // by a corner
    ASSERT_EQ(poke->grabbedBody(), &body);
    for (int i = 1; i <= 10; ++i) frameWith(PointerEvent::Type::Move, {0.9f + 0.2f * i, 0.9f + 0.1f * i});  // 10 x 5 units/s
    frameWith(PointerEvent::Type::Up, {3.1f, 2.f});
    const Vec2 thrown = body.velocity;
    EXPECT_GT(thrown.magnitude(), 0.6f * std::sqrt(125.f)) << thrown.x << "," << thrown.y;
    EXPECT_GT(Vec2::dot(thrown.normalized(), Vec2{2, 1}.normalized()), 0.9f);
    const Vec2 released = body.Position();
    steps(10);
    EXPECT_GT(body.Position().x - released.x, 1.5f) << "it flies on by itself";
}

TEST_F(SoftBodyPokeTest, APressAwayFromEveryBodyPullsTheNearestWhole) {
    WobboSpringBody& near = floatingSquare({0, 0});
    WobboSpringBody& far = floatingSquare({-6, 0});
    steps(1);
    frameWith(PointerEvent::Type::Down, {5, 0});
    ASSERT_EQ(poke->grabbedBody(), &near);
    EXPECT_TRUE(poke->heldPoints().empty());
    for (int i = 0; i < 20; ++i) frameWith(PointerEvent::Type::Move, {5, 0});
    EXPECT_GT(near.Position().x, 0.5f);
    EXPECT_NEAR(far.Position().x, -6, 1e-3f);

    // A tap within one frame grabs and lets go at once.
    frameWith(PointerEvent::Type::Up, {5, 0});
    Input::queue({PointerEvent::Type::Down, {10, 10}, PointerEvent::kReplay});
    frameWith(PointerEvent::Type::Up, {5, 0});
    EXPECT_EQ(poke->grabbedBody(), nullptr);
}

TEST(RenderDemoScene, TexturedSlimesFallAndTheirMeshesFollow) {
    Time::reset();
    Input::reset();
    log::clearHistory();
    Scene scene("render demo");
    std::string error;
    ASSERT_TRUE(loadSceneFile(scene, "render_demo", error)) << error;
    scene.runFrames(1, kStep);
    std::vector<WobboBody*> bodies = scene.findObjectsOfType<WobboBody>();
    ASSERT_EQ(bodies.size(), 3u);
    for (WobboBody* body : bodies) {
        auto* link = body->getComponent<SpriteMeshLink>();
        ASSERT_NE(link, nullptr) << body->gameObject().name();
        EXPECT_EQ(body->meshLink, link);
        EXPECT_EQ(link->LinkedMeshFilter().sharedMesh()->vertexCount(), body->PointMassCount());
        const Material* material = link->LinkedMeshRenderer().sharedMaterial().get();
        ASSERT_NE(material, nullptr);
        EXPECT_NE(material->mainTexture, nullptr);
        EXPECT_TRUE(link->LinkedMeshRenderer().ownsMaterial());
    }
    auto* slime = scene.find("slime")->getComponent<WobboBody>();
    const float startY = slime->Position().y;
    scene.runFrames(60, kStep);
    EXPECT_LT(slime->Position().y, startY - 2);
    // The mesh holds the point masses where they are now (local), not the rest shape.
    const Mesh& mesh = *slime->getComponent<SpriteMeshLink>()->LinkedMeshFilter().sharedMesh();
    const Vec2 local = slime->transform().inverseTransformPoint(Vec3(slime->getPointMass(0)->mPosition)).xy();
    EXPECT_NEAR(mesh.vertices()[0].x, local.x, 1e-4f);
    EXPECT_NEAR(mesh.vertices()[0].y, local.y, 1e-4f);
    for (const auto& line : log::history()) EXPECT_EQ(line.level, log::Level::Info) << line.text;
}

// A pointer event from far outside the screen (3e38 pixels) or at infinity: the pull stays a
// finite force toward it, and an infinite place is ignored, with one warning.
TEST_F(SoftBodyPokeTest, APointerAtAnAbsurdPlaceNeverBreaksTheBody) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, Vec2> cases[] = {{"far corner", {3e38f, -3e38f}}, {"far up", {0, 3e38f}},
                                                  {"infinite", {inf, 0}}, {"NaN", {std::nanf(""), 0}}};
    for (auto& [what, pixels] : cases) {
        SetUp();
        WobboSpringBody& body = floatingSquare({0, 0});
        steps(1);
        frameWith(PointerEvent::Type::Down, {0.9f, 0.9f});
        ASSERT_EQ(poke->grabbedBody(), &body) << what;
        log::clearHistory();
        for (int i = 0; i < 30; ++i) {
            Input::queue({PointerEvent::Type::Move, pixels, PointerEvent::kReplay});
            steps(1);
        }
        for (int32_t i = 0; i < body.PointMassCount(); ++i) {
            const Vec2 p = body.getPointMass(i)->mPosition;
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << what << ": point " << i;
        }
        EXPECT_EQ(body.nonFiniteRecoveries(), 0) << what;
        EXPECT_LE(log::history().size(), 1u) << what;
        TearDown();
    }
}

}  // namespace
}  // namespace slime::test
