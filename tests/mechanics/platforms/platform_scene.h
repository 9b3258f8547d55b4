#pragma once
// Scenes for the platform mechanics: the game's slime among level objects written as level data,
// stepped one physics step per frame.
#include <gtest/gtest.h>

#include <string>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/physics2d/collider.h"

namespace slime::test {

class PlatformSceneTest : public SoftBodyTest {
public:
    // Builds an object from template text; fails the test when it does not load.
    SceneObject& build(const std::string& json) {
        std::string error;
        auto t = Template::parse(json, "test object", error);
        EXPECT_TRUE(t) << error;
        SceneObject* o = t ? scene->instantiate(*t, nullptr, &error) : nullptr;
        EXPECT_NE(o, nullptr) << error;
        if (!o) throw std::runtime_error(error);
        return *o;
    }
    // The load error of template text, empty when it loads and builds.
    std::string loadError(const std::string& json) {
        std::string error;
        auto t = Template::parse(json, "test object", error);
        if (t && !scene->instantiate(*t, nullptr, &error)) return error.empty() ? "?" : error;
        return t ? "" : error;
    }
    // The game's whole slime (tagged "Player") with its centre at `at`.
    WobboSpringBody& slime(Vec2 at) {
        std::string error;
        WobboSpringBody* body = spawnSlime(*scene, at, error, "slime");
        EXPECT_NE(body, nullptr) << error;
        if (!body) throw std::runtime_error(error);
        return *body;
    }
    // A static solid box, tagged "ground" with itself as landing area.
    SceneObject& floor(Vec2 centre, Vec2 size) {
        return build(R"({"name": "floor", "tag": "ground", "transform": {"position": [)" + std::to_string(centre.x) +
                     ", " + std::to_string(centre.y) + R"(, 0]},
            "components": [{"type": "BoxCollider", "size": [)" + std::to_string(size.x) + ", " +
                     std::to_string(size.y) + R"(]}, {"type": "ground", "groundBox": "."}]})");
    }
    // Runs until pred holds or `limit` steps passed; the steps taken.
    template <class Pred>
    int stepUntil(Pred pred, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (pred()) return n;
            steps(1);
        }
        return limit;
    }
};

}  // namespace slime::test
