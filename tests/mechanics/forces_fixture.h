#pragma once
// Scenes for the level mechanics that act on the slime: the game's own slime template, level
// objects with trigger boxes built in code, and the world stepping at 50 Hz.
#include <gtest/gtest.h>

#include <string>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/log.h"
#include "platform/physics2d/collider.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "player/jump.h"

namespace slime::test {

class ForcesTest : public SoftBodyTest {
public:
    void SetUp() override {
        SoftBodyTest::SetUp();
        log::setEcho(false);
        Screen::setSize(1920, 1080);
    }

    // The game's slime (jump controller, mesh), tagged "Player".
    WobboSpringBody& slimeAt(Vec2 at) {
        std::string error;
        WobboSpringBody* body = spawnSlime(*scene, at, error, "slime");
        EXPECT_NE(body, nullptr) << error;
        return *body;
    }
    static Collider& colliderOf(WobboBody& body) { return *body.getComponent<Collider>(); }
    static jump& jumpOf(WobboBody& body) { return *body.getComponent<jump>(); }

    // An object with a box collider (a trigger unless `solid`) and a sprite to hide and show.
    SceneObject& box(const std::string& name, Vec2 at, Vec2 size, bool solid = false, float rotation = 0) {
        SceneObject& o = scene->createObject(name);
        o.transform().setPosition({at.x, at.y, 0});
        o.transform().setRotation(rotation);
        auto& collider = o.addComponent<BoxCollider>();
        collider.setSize(size);
        collider.setTrigger(!solid);
        o.addComponent<SpriteRenderer>();
        return o;
    }
    template <class T>
    T& zone(const std::string& name, Vec2 at, Vec2 size) {
        return box(name, at, size).addComponent<T>();
    }
    // A wide solid floor whose top is at y = top.
    SceneObject& floor(float top, float x = 0, float width = 60) {
        SceneObject& o = box("floor", {x, top - 1}, {width, 2}, true);
        o.setTag("ground");
        return o;
    }

    static Vec2 centre(const WobboBody& body) {
        Vec2 sum;
        for (const WobboPointMass& pm : body.mEdgePointMasses) sum += pm.mPosition;
        return sum / float(body.mEdgePointMasses.size());
    }
    static Vec2 meanVelocity(const WobboBody& body) {
        Vec2 sum;
        for (const WobboPointMass& pm : body.mEdgePointMasses) sum += pm.velocity;
        return sum / float(body.mEdgePointMasses.size());
    }
    // Seconds of play at 50 fixed steps per second.
    void seconds(float s) { steps(int(s * 50 + 0.5f)); }
};

}  // namespace slime::test
