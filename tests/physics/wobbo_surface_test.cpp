// What a soft body tells the level objects it touches, through the engine's own interfaces only: a
// landing on a landing surface, then the touch listener, then the collision event, once per step
// with contacts; the first part of each kind on the object is the one asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_surface.h"
#include "platform/physics2d/collider.h"

namespace slime::test {
namespace {

std::vector<std::string> gHeard;

// A level object of both kinds, telling what it heard under its name.
class FakeSurface final : public Component, public WobboLandingSurface, public WobboTouchListener {
public:
    std::string label;
    Ref<Collider> area;
    const Collider* landingArea() const override {
        gHeard.push_back(label + " asked");
        return area.get();
    }
    void softBodyTouched(Collider& bodyCollider) override {
        gHeard.push_back(label + " touched by " + bodyCollider.gameObject().name());
    }
};

class SurfaceTest : public SoftBodyTest {
protected:
    void SetUp() override {
        SoftBodyTest::SetUp();
        gHeard.clear();
    }
    // A floor whose top edge is y = 0, tagged as asked.
    BoxCollider& floor(const std::string& tag) {
        Scene::BuildScope build(*scene);
        SceneObject& o = scene->createObject("floor");
        o.setTag(tag);
        o.transform().setPosition({0.5f, -0.5f, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({10, 1});
        return box;
    }
    FakeSurface& surface(Collider& on, const std::string& label, Collider* area) {
        auto& s = on.gameObject().addComponent<FakeSurface>();
        s.label = label;
        s.area = area;
        return s;
    }
    // A unit square sunk a little into the floor, falling.
    WobboSpringBody& slime() {
        auto& body = addBody("slime", unitSquare(), {0, -0.005f}, {},
                             std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                                 b.overrideWorldGravity = true;
                                 b.gravity = {0, -9.81f};
                             }));
        body.touchGround.addListener([](const WobboContact&) { gHeard.push_back("landing"); });
        body.WobboCollisionEvent.subscribe([](WobboCollision&) { gHeard.push_back("collision"); });
        return body;
    }
};

TEST_F(SurfaceTest, LandingThenTouchThenCollisionEveryStepWithContacts) {
    BoxCollider& box = floor("ground");
    surface(box, "first", &box);
    surface(box, "second", &box);  // never asked: the first of each kind answers
    slime();
    steps(2);
    const std::vector<std::string> step = {"first asked", "landing", "first touched by slime", "collision"};
    std::vector<std::string> expected = step;
    expected.insert(expected.end(), step.begin(), step.end());
    EXPECT_EQ(gHeard, expected);
}

// Landing asks only colliders tagged "ground", and only counts where the landing area meets the
// body; a surface without an area is no landing. Touches are heard either way.
TEST_F(SurfaceTest, LandingNeedsTheTagAndAnAreaTheBodyMeets) {
    struct Case {
        const char* tag;
        bool withArea, farArea;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"Untagged", true, false, {"s touched by slime", "collision"}},
        {"ground", false, false, {"s asked", "s touched by slime", "collision"}},
        {"ground", true, true, {"s asked", "s touched by slime", "collision"}},
        {"ground", true, false, {"s asked", "landing", "s touched by slime", "collision"}},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Scene>("case");
        gHeard.clear();
        BoxCollider& box = floor(c.tag);
        Collider* area = c.withArea ? &box : nullptr;
        if (c.farArea) {
            Scene::BuildScope build(*scene);
            SceneObject& far = scene->createObject("far");
            far.transform().setPosition({30, 30, 0});
            area = &far.addComponent<BoxCollider>();
        }
        surface(box, "s", area);
        slime();
        steps(1);
        EXPECT_EQ(gHeard, c.heard) << c.tag << " area " << c.withArea << " far " << c.farArea;
    }
}

// A part being destroyed is skipped; the next one of its kind answers.
TEST_F(SurfaceTest, PartsBeingDestroyedAreSkipped) {
    BoxCollider& box = floor("ground");
    FakeSurface& going = surface(box, "going", &box);
    surface(box, "staying", &box);
    destroy(going);
    slime();
    steps(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"staying asked", "landing", "staying touched by slime", "collision"}));
}

// The body remembers what it found on an object only until the object's parts change: one gained
// while the slime rests there answers from the next step, one destroyed is not asked again.
TEST_F(SurfaceTest, PartsGainedOrLostBetweenStepsAnswerFromTheNextStep) {
    BoxCollider& box = floor("ground");
    slime();
    steps(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"collision"}));
    gHeard.clear();
    FakeSurface& gained = surface(box, "gained", &box);
    steps(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"gained asked", "landing", "gained touched by slime", "collision"}));
    gHeard.clear();
    destroy(gained);
    steps(1);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"collision"}));
}

}  // namespace
}  // namespace slime::test
