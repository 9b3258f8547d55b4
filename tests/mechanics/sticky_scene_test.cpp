// Stickiness in running scenes: the slime, real contacts, the world step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mechanics/sticky.h"
#include "physics/collision_scenarios.h"
#include "physics/soft_body_fixture.h"
#include "physics/wobbo_joint.h"
#include "platform/core/log.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_material.h"

namespace slime::test {
namespace {

class StickySceneTest : public SoftBodyTest {
public:
    // The game's slime (it carries its own Sticky), or with `body` only its soft body.
    WobboSpringBody& slimeAt(Vec2 at, const char* templateName = "slime") {
        std::string error;
        WobboSpringBody* body = spawnSlime(*scene, at, error, templateName);  // tagged "Player", as in a level
        EXPECT_NE(body, nullptr) << error;
        return *body;
    }
    // A tall static wall whose left face is at x = 2.5.
    BoxCollider& wall(float friction) {
        SceneObject& o = scene->createObject("wall");
        o.transform().setPosition({3, 0, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({1, 20});
        auto m = std::make_shared<PhysicsMaterial>();
        m->friction = friction;
        box.setSharedMaterial(m);
        return box;
    }
    static Vec2 centre(const WobboBody& body) {
        Vec2 sum;
        for (const WobboPointMass& pm : body.mEdgePointMasses) sum += pm.mPosition;
        return sum / float(body.mEdgePointMasses.size());
    }
};

TEST_F(StickySceneTest, AStickySlimeThrownAtAFriction100WallHangsOnItUntilPulledHard) {
    struct Run {
        bool sticky;
        Vec2 after;
        int32_t joints;
    };
    std::vector<Run> runs;
    for (bool sticky : {false, true}) {
        SetUp();
        wall(100);
        WobboSpringBody& slime = slimeAt({0, 0}, sticky ? "slime" : "slime_body");
        Sticky* glue = slime.gameObject().getComponent<Sticky>();
        ASSERT_EQ(glue != nullptr, sticky);
        // Hanging, the slime's shape matching pulls the rim of its flattened contact patch back
        // towards the round rest shape between two joint corrections, about 0.1 off the wall:
        // holding that takes 5.5 to 9 units/s every step, so the default 5 peels it off and a
        // slime that is to hang needs the slack of a tuned break velocity.
        if (glue) glue->breakVelocity = 10;
        steps(1);
        slime.SetLinearVelocity({8, 1});
        steps(150);  // 3 s
        runs.push_back({sticky, centre(slime), glue ? glue->jointsCount() : 0});
        if (!glue) continue;

        // A pull well above the break rule tears it off.
        slime.SetLinearVelocity({-12, 2});
        steps(25);
        EXPECT_EQ(glue->jointsCount(), 0);
        EXPECT_LT(centre(slime).x, runs.back().after.x - 1);
    }
    const Run& loose = runs[0];
    const Run& stuck = runs[1];
    EXPECT_LT(loose.after.y, -10) << "without glue the slime slides down the wall";
    EXPECT_GT(stuck.joints, 0);
    EXPECT_GT(stuck.after.y, -1.5f) << "with glue it hangs where it hit";
    EXPECT_GT(stuck.after.x, 1);
}

TEST_F(StickySceneTest, ANewStickyZoneSlowsAFallingSlime) {
    SceneObject& zoneObject = scene->createObject("zone");
    zoneObject.transform().setPosition({0, -6, 0});
    zoneObject.addComponent<BoxCollider>().setSize({6, 10});
    zoneObject.getComponent<BoxCollider>()->setTrigger(true);
    auto& zone = zoneObject.addComponent<newSticky>();
    zone.direction = {0, 2};
    zone.force = 4;

    WobboSpringBody& slowed = slimeAt({0, 2});
    WobboSpringBody& free = slimeAt({20, 2});
    log::clearHistory();
    steps(75);  // 1.5 s: about 11 units of free fall
    EXPECT_TRUE(log::contains("add"));
    ASSERT_EQ(zone.bodys.size(), 1u);
    EXPECT_EQ(zone.bodys[0].get(), &slowed);
    EXPECT_NEAR(slowed.gravity.y, slowed.theGravity.y * 0.25f, 1e-4f);
    EXPECT_GT(centre(slowed).y, centre(free).y + 4) << "inside, it falls at a quarter of gravity, held up by the push";
}

}  // namespace
}  // namespace slime::test
