// Scene tests: slimes among colliders, run through whole frames as the game runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/collision_scenarios.h"
#include "physics/soft_body_scenarios.h"
#include "physics/soft_body_fixture.h"
#include "physics/t_velocity.h"
#include "physics/wobbo_shape_tools.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/core/time.h"

namespace slime::test {
namespace {

class SlimeSceneTest : public SoftBodyTest {
protected:
    // A copy of the slime template; a template that cannot be used ends the test.
    WobboSpringBody& slime(Vec2 position) {
        std::string error;
        WobboSpringBody* body = spawnSlime(*scene, position, error);
        if (!body) throw std::runtime_error("the slime template: " + error);
        return *body;
    }
    static float lowestY(const WobboBody& body) {
        float y = INFINITY;
        for (const WobboPointMass& pm : body.mEdgePointMasses) y = std::min(y, pm.mPosition.y);
        return y;
    }
    static float highestY(const WobboBody& body) {
        float y = -INFINITY;
        for (const WobboPointMass& pm : body.mEdgePointMasses) y = std::max(y, pm.mPosition.y);
        return y;
    }
};

// Slime settings pinned for the stacking checks, so that they test the contact handling and not the
// template of the day. Firm: the template's tuning when these checks were written; soft: its first
// tuning, which squashes and folds under load and rolls (no fixed angle).
struct Tuning {
    float edgeK, edgeDamping, internalK, internalDamping, shapeK, shapeDamping, drag;
    bool fixedAngle;
    float friction;
    float gravity;
};
constexpr Tuning kFirm{3000, 25, 1000, 15, 3000, 45, 2.5f, true, 1.0f, -30};
constexpr Tuning kSoft{600, 10, 200, 5, 600, 12, 0, false, 0.4f, -9.81f};

void pin(const std::vector<WobboSpringBody*>& slimes, const Tuning& t) {
    for (WobboSpringBody* s : slimes) {
        s->setDefaultEdgeSpringStiffness(t.edgeK);
        s->setDefaultEdgeSpringDamping(t.edgeDamping);
        s->setDefaultInternalSpringStiffness(t.internalK);
        s->setDefaultInternalSpringDamping(t.internalDamping);
        s->setShapeSpringStiffness(t.shapeK);
        s->setShapeSpringDamping(t.shapeDamping);
        s->drag = t.drag;
        s->overrideWorldGravity = true;
        s->gravity = s->theGravity = {0, t.gravity};
        if (auto* rb = s->getComponent<RigidBody2D>()) rb->setFixedAngle(t.fixedAngle);
        if (s->polyCollider)
            s->polyCollider->setSharedMaterial(std::make_shared<PhysicsMaterial>(PhysicsMaterial{t.friction, 0}));
    }
}

float distanceToOutline(const std::vector<Vec2>& outline, Vec2 p) {
    float best = INFINITY;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], edge = outline[(i + 1) % outline.size()] - a;
        const float t = std::clamp(Vec2::dot(p - a, edge) / std::max(edge.sqrMagnitude(), 1e-12f), 0.f, 1.f);
        best = std::min(best, (a + edge * t - p).magnitude());
    }
    return best;
}

// How deep the deepest point of one slime sits inside another.
float deepestOverlap(const std::vector<WobboSpringBody*>& slimes) {
    float deepest = 0;
    for (const WobboSpringBody* a : slimes)
        for (const WobboSpringBody* b : slimes) {
            if (a == b) continue;
            const std::vector<Vec2> other = outlineOf(*b);
            for (Vec2 p : outlineOf(*a))
                if (WobboShapeTools::Contains(other, p)) deepest = std::max(deepest, distanceToOutline(other, p));
        }
    return deepest;
}

// Moves its object along x at a steady speed every physics step, as a scripted platform does.
class SteadyMover : public Component {
public:
    float speed = 2;
    void fixedUpdate() override {
        const Vec3 p = transform().position();
        transform().setPosition({p.x + speed * Time::fixedDeltaTime(), p.y, p.z});
    }
};

std::shared_ptr<PhysicsMaterial> material(float friction, float bounciness) {
    return std::make_shared<PhysicsMaterial>(PhysicsMaterial{friction, bounciness});
}

// Dropped from 3 m onto a static ground box: it lands on top without sinking more than 5% of its
// height, comes to rest there and falls asleep.
TEST_F(SlimeSceneTest, DroppedSlimeRestsOnTopAndFallsAsleep) {
    addGroundBox(*scene, {20, 1}, {0, -0.5f});
    auto& s = slime({0, 4});
    const float height = highestY(s) - lowestY(s);
    float deepest = INFINITY;
    int sleptAt = -1;
    for (int i = 0; i < 600 && sleptAt < 0; ++i) {
        steps(1);
        deepest = std::min(deepest, lowestY(s));
        if (!s.IsAwake()) sleptAt = i;
    }
    EXPECT_GE(deepest, -0.05f * height);
    ASSERT_GE(sleptAt, 0) << "still awake after 12 s";
    EXPECT_NEAR(lowestY(s), 0, 0.05f * height);
    EXPECT_NEAR(s.Position().x, 0, 0.05f);
    // Asleep, it stays where it is.
    const Vec2 restingAt = s.Position();
    steps(50);
    EXPECT_NEAR(s.Position().y, restingAt.y, 1e-4f);
}

// Launched at 30 units/s (a full-strength jump) or at 60 (1.2 units a step, more than twice the
// box's thickness) into a box 0.5 units thick, down onto a floor or sideways into a wall, it neither
// passes through nor bursts: it squashes and gets its shape back. (At 60 its points used to cross
// the whole box within one step, and nothing held them.)
TEST_F(SlimeSceneTest, FastSlimeDoesNotPassThroughAThinBoxAndKeepsItsShape) {
    struct Case {
        const char* name;
        Vec2 boxSize, boxAt, heading;  // heading: unit direction of the launch, towards the box
        float nearFace;                // distance of the box's near face from the origin along heading
        float speed;
    };
    for (const Case& c : {Case{"floor", {20, 0.5f}, {0, -0.25f}, {0, -1}, 0, 30},
                          Case{"wall", {0.5f, 20}, {3.25f, 0}, {1, 0}, 3, 30},
                          Case{"floor at 60", {20, 0.5f}, {0, -0.25f}, {0, -1}, 0, 60},
                          Case{"wall at 60", {0.5f, 20}, {3.25f, 0}, {1, 0}, 3, 60}}) {
        scene = std::make_unique<Scene>(c.name);
        addGroundBox(*scene, c.boxSize, c.boxAt);
        auto& s = slime({0, 2});
        steps(1);
        const float restSize = highestY(s) - lowestY(s);
        for (WobboPointMass& pm : s.mEdgePointMasses) pm.velocity = c.heading * c.speed;
        for (WobboPointMass& pm : s.mInternalPointMasses) pm.velocity = c.heading * c.speed;
        float deepest = -INFINITY;  // farthest any edge point got along the heading
        for (int i = 0; i < 100; ++i) {
            steps(1);
            // At 60 the sub-steps carry the centre a little into the box before the contacts act.
            ASSERT_LT(Vec2::dot(s.Position(), c.heading), c.nearFace + (c.speed > 30 ? 0.25f : 0.f))
                << c.name << " step " << i;
            for (const WobboPointMass& pm : s.mEdgePointMasses)
                deepest = std::max(deepest, Vec2::dot(pm.mPosition, c.heading));
        }
        EXPECT_LT(deepest, c.nearFace + 0.25f) << c.name;  // the box's middle is at + 0.25
        float reach = -INFINITY;
        for (const WobboPointMass& pm : s.mEdgePointMasses) reach = std::max(reach, Vec2::dot(pm.mPosition, c.heading));
        EXPECT_LT(reach, c.nearFace + 0.1f) << c.name;
        // Two seconds later it is round again, give or take the squash of resting on the floor.
        EXPECT_GT(highestY(s) - lowestY(s), 0.85f * restSize) << c.name;
        const std::vector<Vec2> outline = outlineOf(s);
        for (const WobboPointMass& pm : s.mInternalPointMasses)
            EXPECT_TRUE(WobboShapeTools::Contains(outline, pm.mPosition)) << c.name << ": turned inside out";
    }
}

// A bouncy surface throws the touching vertices back at e times their impact speed, where a dull
// one stops them, and the slime still settles on it. (The whole body does not rebound higher: its
// bounce comes from its springs, and the few touching vertices' restitution is absorbed by their
// damping.)
TEST_F(SlimeSceneTest, BouncySurfaceThrowsTheTouchingVerticesBack) {
    const auto impactRebound = [&](std::shared_ptr<PhysicsMaterial> surface) {
        scene = std::make_unique<Scene>("drop");
        addGroundBox(*scene, {20, 1}, {0, -0.5f}, 0, std::move(surface));
        auto& s = slime({0, 4});
        // Falling at about 9 units/s it moves 0.18 a step: one step after coming within 0.05 of the
        // top, its lowest vertices have hit and been answered.
        while (lowestY(s) > 0.05f) steps(1);
        steps(1);
        float fastestUp = 0;
        for (const WobboPointMass& pm : s.mEdgePointMasses)
            if (pm.mPosition.y < 0.05f) fastestUp = std::max(fastestUp, pm.velocity.y);
        steps(400);
        EXPECT_NEAR(lowestY(s), 0, 0.1f) << "settled on top";
        return fastestUp;
    };
    const float dull = impactRebound(nullptr), bouncy = impactRebound(material(0.4f, 0.6f));
    // It lands at about 9 units/s (drag keeps it below its free-fall speed): 0.6 of that is 5.4.
    EXPECT_LT(dull, 0.5f);
    EXPECT_GT(bouncy, 3.0f);
}

// The slime's own friction is high, so the slope's shows: on friction 0.4 a 30 degree slope lets
// it slide, on friction 1.0 it slides clearly less.
TEST_F(SlimeSceneTest, SlopeFrictionDecidesHowFarItSlides) {
    const auto slideOn = [&](float friction) {
        scene = std::make_unique<Scene>("slope");
        addGroundBox(*scene, {30, 1}, {0, -0.5f}, -30, material(friction, 0));
        auto& s = slime({0, 1.8f});
        steps(20);
        const float start = s.Position().x;
        steps(100);
        return s.Position().x - start;
    };
    const float slippery = slideOn(0.4f), rough = slideOn(1.0f);
    EXPECT_GT(slippery, 0.5f);
    EXPECT_LT(rough, slippery * 0.25f);
}

// Two slimes dropped onto each other end stacked: the upper one rests on the lower, and no point of
// one is inside the other.
TEST_F(SlimeSceneTest, TwoSlimesStackWithoutMerging) {
    addGroundBox(*scene, {20, 1}, {0, -0.5f});
    auto& lower = slime({0, 1.2f});
    auto& upper = slime({0.2f, 4.5f});
    steps(400);
    EXPECT_NEAR(upper.Position().x, lower.Position().x, 0.5f);
    EXPECT_GT(upper.Position().y, lower.Position().y + 1.2f);
    EXPECT_GE(lowestY(upper), highestY(lower) - 0.1f);
    const auto outline = [](const WobboBody& b) {
        std::vector<Vec2> points;
        for (const WobboPointMass& pm : b.mEdgePointMasses) points.push_back(pm.mPosition);
        return points;
    };
    const auto lowerOutline = outline(lower), upperOutline = outline(upper);
    for (Vec2 p : upperOutline) EXPECT_FALSE(WobboShapeTools::Contains(lowerOutline, p));
    for (Vec2 p : lowerOutline) EXPECT_FALSE(WobboShapeTools::Contains(upperOutline, p));
}

// Three slimes stacked on the floor come to rest as a column: after a few seconds none of them moves
// by more than a hair, they stay in order, none is inside another, and they sleep. (Each time the
// lowest fell asleep on its own, the one on top of it was kicked and woke it again.)
TEST_F(SlimeSceneTest, ColumnOfThreeSettles) {
    std::string error;
    const auto column = addSlimeColumn(*scene, 3, 0, error);
    ASSERT_EQ(column.size(), 3u) << error;
    pin(column, kFirm);
    steps(400);
    std::vector<float> low(3, INFINITY), high(3, -INFINITY);
    for (int i = 0; i < 50; ++i) {
        steps(1);
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], column[k]->Position().y);
            high[k] = std::max(high[k], column[k]->Position().y);
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_LT(high[k] - low[k], 0.02f) << "slime " << k << " still bounces";
        EXPECT_NEAR(column[k]->Position().x, 0, 0.2f) << "slime " << k;
        if (k > 0) {
            EXPECT_GT(column[k]->Position().y, column[k - 1]->Position().y + 1.2f) << "slime " << k;
        }
        EXPECT_FALSE(column[k]->IsAwake()) << "slime " << k << ": the column falls asleep as a whole";
    }
    EXPECT_GE(lowestY(*column[0]), -0.05f);
    EXPECT_LT(deepestOverlap(column), 0.02f);
}

// Six slimes in a shaft just wider than one: the lower ones carry the weight of the column above,
// squash, and still none ends inside another or out of the shaft.
TEST_F(SlimeSceneTest, ColumnOfSixInAShaftDoesNotMerge) {
    constexpr float kHalfWidth = 1.15f, kTolerance = 0.05f;
    std::string error;
    const auto column = addSlimeColumn(*scene, 6, kHalfWidth, error);
    ASSERT_EQ(column.size(), 6u) << error;
    pin(column, kFirm);
    steps(500);
    for (size_t k = 1; k < column.size(); ++k)
        EXPECT_GT(column[k]->Position().y, column[k - 1]->Position().y + 0.5f) << "slime " << k;
    EXPECT_LT(deepestOverlap(column), kTolerance);
    for (const WobboSpringBody* s : column)
        for (Vec2 p : outlineOf(*s)) {
            EXPECT_LE(std::fabs(p.x), kHalfWidth + kTolerance);
            EXPECT_GE(p.y, -kTolerance);
        }
}

// A pile of soft slimes that roll, squash and fold their outlines under the load: every point stays
// in the box and none sinks into another slime. (Points of a squashed slime pressed against the floor
// used to leave through its bottom.)
TEST_F(SlimeSceneTest, PileOfSoftSlimesStaysInTheBox) {
    constexpr int32_t kCount = 30;
    constexpr float kTolerance = 0.05f;
    std::string error;
    const auto pile = addSlimePile(*scene, kCount, error);
    ASSERT_EQ(pile.size(), size_t(kCount)) << error;
    pin(pile, kSoft);
    const PileLayout layout = pileLayout(kCount);
    steps(150);
    int outside = 0;
    for (const WobboSpringBody* s : pile)
        for (Vec2 p : outlineOf(*s))
            if (std::fabs(p.x) > layout.innerWidth / 2 + kTolerance || p.y < -kTolerance) ++outside;
    EXPECT_EQ(outside, 0);
    EXPECT_LT(deepestOverlap(pile), 0.2f);
}

// The benchmark's free-fall piles of 100 and 200 slimes (no drag, gravity 9.81), 5 s after they were
// let go: no slime is caught in another, no outline crosses itself, no point sits deeper than 5% of
// the radius inside another slime and none left the box. (Pressed by the pile above, slimes at the
// bottom sank into each other a little every step, until pairs of them lay merged on the floor.)
TEST_F(SlimeSceneTest, FreeFallPilesDoNotTangle) {
    for (int32_t count : {100, 200}) {
        SCOPED_TRACE(std::to_string(count) + " slimes");
        Time::reset();
        scene = std::make_unique<Scene>("free-fall pile");
        std::string error;
        const auto pile = addFreeFallPile(*scene, count, error);
        ASSERT_EQ(pile.size(), size_t(count)) << error;
        scene->runFrames(250, kStep);
        validate();
        std::vector<std::vector<Vec2>> outlines;
        for (const WobboSpringBody* s : pile) outlines.push_back(outlineOf(*s));
        const PileHealth health = pileHealth(outlines, 1, outlineArea(pile.front()->Shape().mEdgeVertices),
                                             pileLayout(count));
        EXPECT_EQ(health.nonFinite, 0);
        EXPECT_EQ(health.tangled, 0);
        EXPECT_EQ(health.selfCrossing, 0);
        EXPECT_EQ(health.pointsDeep, 0) << "deepest " << health.deepest;
        EXPECT_EQ(health.escaped, 0);
        EXPECT_GT(health.smallestArea, 0.3f);
    }
}

// Slimes spawned in one spot: each step a slime is answered for at most mostSoftPairsPerStep other
// slimes (the rest wait), and the crowd still spreads out. (Answering every pair of a crowd at once
// froze the game for seconds at a thousand slimes.)
TEST_F(SlimeSceneTest, ACrowdSpawnedInOneSpotIsAnsweredAFewPairsAtATime) {
    constexpr int32_t kCount = 12, kMost = 3;
    std::string error;
    const auto crowd = addOverlappingSpawn(*scene, kCount, 0.5f, error);
    ASSERT_EQ(crowd.size(), size_t(kCount)) << error;
    world().mostSoftPairsPerStep = kMost;
    const auto spread = [&] {
        Vec2 mean;
        for (const WobboSpringBody* s : crowd) mean += s->Position() / float(kCount);
        float sum = 0;
        for (const WobboSpringBody* s : crowd) sum += (s->Position() - mean).magnitude();
        return sum / float(kCount);
    };
    const float before = spread();
    int32_t answered = 0;
    for (int32_t step = 0; step < 100; ++step) {
        steps(1);
        for (const WobboSpringBody* s : crowd) {
            int32_t met = 0;
            for (const auto& collision : s->collisions)
                if (collision && collision->GetOtherBody(s)) ++met;
            ASSERT_LE(met, kMost) << "step " << step;
            answered += met;
        }
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(spread(), before + 1.f);
}

// A slime resting against the side of a low box, the box's top corner pressed into its flank, keeps
// its shape once it falls asleep. (Pushed by the corner while asleep, its outline, which does not
// follow its point masses then, showed the same overlap every step: it was crushed step by step.)
TEST_F(SlimeSceneTest, SlimeAsleepAgainstABoxCornerKeepsItsShape) {
    addGroundBox(*scene, {26, 1}, {0, -0.5f});
    addGroundBox(*scene, {3, 0.5f}, {0, 0.25f}, 0, nullptr, true, "step");
    auto& s = slime({-2.35f, 1});
    const auto area = [&s] {
        const std::vector<Vec2> outline = outlineOf(s);
        double twice = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            twice += double(a.x) * b.y - double(b.x) * a.y;
        }
        return float(twice / 2);
    };
    int i = 0;
    while (s.IsAwake() && i++ < 600) steps(1);
    ASSERT_FALSE(s.IsAwake());
    const float asleepArea = area();
    steps(200);
    EXPECT_FALSE(s.IsAwake());
    EXPECT_NEAR(area(), asleepArea, 0.01f * asleepArea);
}

// Sliding into a dynamic rigid box on the ground, the slime pushes it sideways.
TEST_F(SlimeSceneTest, SlimePushesARigidBoxSideways) {
    addGroundBox(*scene, {40, 1}, {0, -0.5f});
    BoxCollider* crate = nullptr;
    {
        Scene::BuildScope build(*scene);
        SceneObject& o = scene->createObject("crate");
        o.transform().setPosition({3, 0.5f, 0});
        crate = &o.addComponent<BoxCollider>();
        o.addComponent<RigidBody2D>();
    }
    auto& s = slime({0, 1.05f});
    steps(20);
    const float crateStart = crate->transform().position().x;
    // About a half-strength launch: the slime's drag and its friction on the ground stop a slower
    // one before it reaches the box 1.5 units away.
    for (WobboPointMass& pm : s.mEdgePointMasses) pm.velocity.x = 15;
    for (WobboPointMass& pm : s.mInternalPointMasses) pm.velocity.x = 15;
    steps(60);
    EXPECT_GT(crate->transform().position().x, crateStart + 0.5f);
    EXPECT_LT(s.Position().x, crate->transform().position().x) << "it pushed the box, not went through";
}

// A platform moved by script carries a velocity tracker; a slime resting on it rides along.
TEST_F(SlimeSceneTest, ScriptedPlatformWithATrackerCarriesTheSlime) {
    BoxCollider& platform = addGroundBox(*scene, {8, 0.5f}, {0, -0.25f});
    auto& s = slime({0, 1.05f});
    steps(40);  // settle
    platform.gameObject().addComponent<tVelocity>();
    platform.gameObject().addComponent<SteadyMover>().speed = 2;
    const float slimeStart = s.Position().x, platformStart = platform.transform().position().x;
    steps(100);
    const float platformTravel = platform.transform().position().x - platformStart;
    ASSERT_NEAR(platformTravel, 4, 0.05f);
    EXPECT_GT(s.Position().x - slimeStart, 0.75f * platformTravel);
    EXPECT_GT(lowestY(s), -0.1f) << "still on top";
}

}  // namespace
}  // namespace slime::test
