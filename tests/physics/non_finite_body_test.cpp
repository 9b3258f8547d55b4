// A soft body never stays broken: non-finite forces, velocities and poses from outside are ignored,
// and a body that still goes non-finite (finite but absurd inputs) is put back at rest where it
// last was finite. Each with one warning per body, however often it happens.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "physics/collision_scenarios.h"
#include "physics/soft_body_fixture.h"
#include "physics/wobbo_body.h"

namespace slime::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool allFinite(const WobboBody& body) {
    for (int32_t i = 0; i < body.PointMassCount(); ++i) {
        const WobboPointMass& pm = *body.getPointMass(i);
        for (float v : {pm.mPosition.x, pm.mPosition.y, pm.velocity.x, pm.velocity.y})
            if (!std::isfinite(v)) return false;
    }
    return std::isfinite(body.Position().x) && std::isfinite(body.Position().y) && std::isfinite(body.Angle());
}

int warningsContaining(const std::string& text) {
    int n = 0;
    for (const log::Line& line : log::history())
        if (line.level != log::Level::Info && line.text.find(text) != std::string::npos) ++n;
    return n;
}

class NonFiniteBodyTest : public SoftBodyTest {
protected:
    WobboSpringBody& blob() {
        return addBody("blob", roundOutline(8, 1), {2, 3}, {{0, 0}},
                       std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) { b.affectedByGravity = false; }));
    }
};

TEST_F(NonFiniteBodyTest, NonFiniteInputsAreIgnoredWithOneWarning) {
    WobboSpringBody& body = blob();
    steps(2);
    const Vec2 start = body.Position();
    log::clearHistory();
    const Vec2 bad[] = {{kInf, 0}, {0, -kInf}, {kNaN, 1}};
    for (Vec2 v : bad) {
        const float f = std::isfinite(v.x) ? v.y : v.x;  // the bad part
        body.AddForce(v, false);
        body.AddForce(v, {2, 3}, false, false);
        body.AddForce({1, 0}, v, false, false);
        body.AddPersistantForce(v, false);
        body.AddForceToPointOnEdge(v, 0, 0.5f);
        body.AddPersistantForceToPointOnEdge({1, 0}, 0, f);
        body.AddImpulse(v, false);
        body.AddImpulse(v, {2, 3}, false, false);
        body.AddTorque(f);
        body.AddLinearVelocity(v);
        body.SetLinearVelocity(v);
        body.changeVelocity(v);
        body.addVelocity(v);
        body.setPosition(v);
        body.setAngle(f);
        body.setScale({1, 1, f});
        body.SetPositionAngleAll(v, 0, true, true);
        body.SetPositionAngleAll({0, 0}, f, false, false);
        body.getPointMass(0)->setPosition(v);
        body.getPointMass(1)->setLocalPosition(v);
        steps(1);
        ASSERT_TRUE(allFinite(body)) << v.x << ", " << v.y;
    }
    steps(10);
    EXPECT_TRUE(allFinite(body));
    EXPECT_LT(Vec2::distance(body.Position(), start), 1e-3f);  // nothing moved it
    EXPECT_EQ(warningsContaining("blob: ignored a non-finite"), 1);
    EXPECT_EQ(body.nonFiniteRecoveries(), 0);
    // A point mass of no body refuses too.
    WobboPointMass loose(1, {1, 2}, nullptr, false);
    loose.setPosition({kNaN, 0});
    EXPECT_EQ(loose.Position(), Vec2(1, 2));
}

TEST_F(NonFiniteBodyTest, ABodyThatGoesNonFiniteIsPutBackAtRestWhereItLastWasFinite) {
    struct Case {
        const char* what;
        std::function<void(WobboBody&)> breakIt;  // finite inputs, absurd enough to overflow
    };
    const Case cases[] = {
        {"velocity 1e30", [](WobboBody& b) { b.SetLinearVelocity({1e30f, 0}); }},
        {"force 3e38 on every point", [](WobboBody& b) { b.AddForce({3e38f, 3e38f}, false); }},
        {"one point's velocity written NaN", [](WobboBody& b) { b.getPointMass(3)->velocity = {kNaN, 0}; }},
        {"an internal point written far away", [](WobboBody& b) { b.mInternalPointMasses[0].velocity = {0, kInf}; }},
    };
    for (const Case& c : cases) {
        SetUp();
        WobboSpringBody& body = blob();
        steps(2);
        body.SetLinearVelocity({1, 0});  // moving, and turning a little, before it breaks
        body.AddTorque(5);
        steps(3);
        log::clearHistory();
        const Vec2 lastFinite = body.Position();
        const float lastAngle = body.Angle();
        c.breakIt(body);
        scene->frame(kStep);  // the step that breaks it, then puts it back
        EXPECT_TRUE(allFinite(body)) << c.what;
        EXPECT_EQ(body.nonFiniteRecoveries(), 1) << c.what;
        EXPECT_EQ(body.Position(), lastFinite) << c.what;
        EXPECT_NEAR(body.Angle(), lastAngle, 1e-3f) << c.what;
        EXPECT_EQ(body.getPointMass(0)->velocity, Vec2()) << c.what;
        EXPECT_LT(worstRadiusError(body), 1e-3f) << c.what;  // in its rest shape
        // Broken again and again: put back every time, warned once.
        for (int i = 0; i < 5; ++i) {
            c.breakIt(body);
            scene->frame(kStep);
        }
        EXPECT_TRUE(allFinite(body)) << c.what;
        EXPECT_EQ(body.nonFiniteRecoveries(), 6) << c.what;
        EXPECT_EQ(warningsContaining("blob: the soft body went non-finite"), 1) << c.what;
        EXPECT_EQ(int(log::history().size()), 1) << c.what << ": " << log::history().back().text;
        steps(20);  // and it simulates on from there
        EXPECT_TRUE(allFinite(body)) << c.what;
        TearDown();
    }
}

// Stepped with too few sub-steps for its springs, a falling pile blows up: every slime that broke is
// put back, and the log says so once per slime, not once per step.
TEST_F(NonFiniteBodyTest, APileWithTooFewSubStepsWarnsOncePerSlime) {
    std::string error;
    const auto pile = addFreeFallPile(*scene, 10, error);
    ASSERT_EQ(pile.size(), 10u) << error;
    world().Iterations = 1;
    scene->runFrames(100, kStep);
    int32_t recoveries = 0, broken = 0;
    for (const WobboSpringBody* s : pile) {
        EXPECT_TRUE(allFinite(*s));
        recoveries += s->nonFiniteRecoveries();
        if (s->nonFiniteRecoveries() > 0) ++broken;
    }
    EXPECT_GT(broken, 0) << "one sub-step should be too few for the slimes' springs";
    EXPECT_GE(recoveries, broken);
    EXPECT_EQ(warningsContaining("the soft body went non-finite"), broken);
    EXPECT_LE(int(log::history().size()), broken);
}

}  // namespace
}  // namespace slime::test
