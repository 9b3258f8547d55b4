#pragma once
// A small play scene built in code: a slime with its jump controller and renderer, the stand-in
// level manager with a particle pool, the touch input and the aim indicator under a canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sound/audio_manager.h"
#include "progress/level_mananger.h"
#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_world.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "player/direction_gui.h"
#include "player/jump.h"
#include "player/particle_pool.h"
#include "player/player_input.h"
#include "fresh_start.h"

namespace slime::test {

inline const Color kNoJumps{0.5f, 0.5f, 0.5f, 1}, kOneJump{0.3f, 0.8f, 0.3f, 1}, kTwoJumps{1, 0.8f, 0.2f, 1};

// A non-looping burst that lives 0.5 s, placed where it is played.
inline std::shared_ptr<Template> particleTemplate(const std::string& name) {
    std::string error;
    auto t = Template::parse(R"({"name": ")" + name + R"(", "components": [{"type": "ParticleSystem",
        "playOnAwake": false, "loop": false, "duration": 0.1, "burstCount": 5, "startLifetime": 0.5}]})",
                             name, error);
    EXPECT_TRUE(t) << error;
    return t;
}

// Mean velocity of the edge point masses: what launches and brakes set.
inline Vec2 edgeVelocity(const WobboBody& b) {
    Vec2 sum;
    for (const auto& pm : b.mEdgePointMasses) sum += pm.velocity;
    return sum / float(b.mEdgePointMasses.size());
}

class PlayerTest : public ::testing::Test {
public:
    void SetUp() override {
        test::startFresh();
        scene = std::make_unique<Scene>("player test");
    }
    void TearDown() override {
        scene.reset();
        Time::reset();
        Input::reset();
        Screen::setSize(1920, 1080);
    }

    // A round slime of 16 edge points, radius 0.5, with its own gravity (so that the jump
    // controller can suspend it) and a renderer for the jump colours.
    jump& addSlime(Vec2 position = {}, bool gravityOn = true) {
        WobboSpringBody& body = addSoftBody<WobboSpringBody>(*scene, "slime", roundOutline(16, 0.5f), {}, position,
                                                             [gravityOn](WobboSpringBody& b) {
                                                                 b.overrideWorldGravity = true;
                                                                 b.affectedByGravity = gravityOn;
                                                                 b.mShapeMatchingOn = true;
                                                             });
        body.gameObject().addComponent<MeshRenderer>();
        jump& j = body.gameObject().addComponent<jump>();
        j.colorJumps = {kNoJumps, kOneJump, kTwoJumps};
        return j;
    }

    // The stand-in level manager holding `player` and a particle pool with small burst templates.
    levelMananger& addManager(jump* player) {
        SceneObject& o = scene->createObject("levelMananger");
        auto& pool = o.addComponent<particlePool>();
        pool.slimeJumpParticle.set(particleTemplate("jump burst"), "jump burst");
        pool.slimeTouchGroundParticle.set(particleTemplate("landing burst"), "landing burst");
        auto& m = o.addComponent<levelMananger>();
        m.particlePool = &pool;
        if (player) {
            m.nowPlayer = player;
            m.nowBody = player->getComponent<WobboBody>();
        }
        return m;
    }

    // A canvas with a full-screen rect holding the aim indicator, an arrow sprite in the world, and
    // the touch input pointing at the indicator.
    directionGUI& addAim() {
        SceneObject& canvas = scene->createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& aim = scene->createObject("aim", &canvas);
        auto& rect = aim.addComponent<RectTransform>();
        rect.setAnchors({0, 0}, {1, 1});
        rect.setSizeDelta({0, 0});
        auto& gui = aim.addComponent<directionGUI>();
        gui.the_u_width = 50;
        gui.the_d_width = 30;
        gui.arrowColor = {1, 1, 1, 0.9f};
        SceneObject& arrowObject = scene->createObject("arrow");
        auto& arrow = arrowObject.addComponent<SpriteRenderer>();
        arrow.drawMode = SpriteRenderer::DrawMode::Sliced;
        gui.arrow = &arrow;
        auto& input = scene->createObject("playerInput").addComponent<playerInput>();
        input.directionUI = &gui;
        return gui;
    }

    // Puts the pointer at p (screen pixels) as of this moment, without running a frame.
    static void pointerAt(Vec2 p, PointerEvent::Type type = PointerEvent::Type::Move) {
        Input::queue({type, p, PointerEvent::kMouse});
        Input::beginFrame();
    }

    void frames(int n, float realSeconds = 0.02f) { scene->runFrames(n, realSeconds); }

    std::unique_ptr<Scene> scene;
};

}  // namespace slime::test
