// Force zones in running scenes with the game's slime: water, wind, attractors, fly zones, ice,
// speed pads and platforms that drag the slime along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "forces_fixture.h"
#include "mechanics/forces/force_zones.h"
#include "mechanics/platforms/platform_scene.h"
#include "physics/t_velocity.h"
#include "platform/core/scene_object.h"
#include "platform/render/renderer.h"

namespace slime::test {
namespace {

using ForceZoneTest = ForcesTest;

TEST_F(ForceZoneTest, WaterBuoysTheSlimeUntilItRestsAtTheSurface) {
    auto& pool = zone<water>("water", {0, -5}, {20, 10});  // surface at y = 0
    pool.k = 3000;
    pool.c = 150;
    // Far below the pool, whose bottom is at y = -10, so the floor cannot be what holds the slime
    // up.
    floor(-20);
    WobboSpringBody& slime = slimeAt({0, 4});
    log::clearHistory();
    // Long enough for the bobbing to be damped out; the depth formula below holds only at rest.
    seconds(6);
    EXPECT_TRUE(log::contains("add"));
    EXPECT_TRUE(log::contains("add water fs"));
    EXPECT_FLOAT_EQ(pool.y, 0);
    // At rest buoyancy (0 - y) k h per point mass holds its weight g: the centre floats g / (k h) deep.
    const float depth = std::abs(slime.theGravity.y) / (pool.k * kStep);
    EXPECT_NEAR(centre(slime).y, -depth, 0.15f) << "floating, half in the water";
    EXPECT_LT(slime.velocity.magnitude(), 0.2f);

    // With its centre on the surface line only the damping acts.
    for (WobboPointMass& pm : slime.mEdgePointMasses) pm.externalForce = {};
    pool.y = slime.Position().y;
    pool.fixedUpdate();
    const Vec2 damping = -slime.velocity * pool.c * kStep;
    EXPECT_NEAR(slime.mEdgePointMasses[0].externalForce.x, damping.x, 1e-4f);
    EXPECT_NEAR(slime.mEdgePointMasses[0].externalForce.y, damping.y, 1e-4f);

    log::clearHistory();
    // The pool spans x from -10 to 10, so this is a jump clear of it; the steps let the exit be
    // noticed and the body dropped from the list.
    slime.SetPositionAngleAll({30, 5}, 0, true, true);
    steps(2);
    EXPECT_TRUE(log::contains("remove"));
    EXPECT_EQ(pool.bodys.size(), 0u);
}

TEST_F(ForceZoneTest, WindPushesOnlyTheSlimeInside) {
    // Covers x from -5 to 5 and y from -15 to 15. Both slimes start at the same height, so the one
    // at x = 20 shows what falling without wind looks like.
    auto& wind = zone<windZone>("wind", {0, 0}, {10, 30});
    wind.velocity = {1, 0};
    WobboSpringBody& inside = slimeAt({0, 10});
    WobboSpringBody& outside = slimeAt({20, 10});
    log::clearHistory();
    seconds(0.8f);
    EXPECT_TRUE(log::contains("enter"));
    EXPECT_EQ(wind.inBodys.size(), 1u);
    EXPECT_GT(centre(inside).x, 1) << "blown downwind as it falls";
    EXPECT_NEAR(centre(outside).x, 20, 0.01f);
}

TEST_F(ForceZoneTest, AnAttractorPullsTheSlimeInAndHoldsItsGravityOffUnlessItsScaleIs1) {
    for (float scale : {0.f, 1.f}) {
        SetUp();
        auto& magnet = zone<attractiveForce>("magnet", {10, 10}, {12, 12});
        magnet.force = -3;
        magnet.radius = 5;
        magnet.gravityScale = scale;
        // Four units to the right of the centre and inside the zone, which ends at x = 16. A pull
        // is therefore towards negative x.
        WobboSpringBody& slime = slimeAt({14, 10});
        steps(5);
        ASSERT_TRUE(magnet.body) << "scale " << scale;
        EXPECT_EQ(magnet.changeGravity, scale != 1);
        // 3 x 5 = 15 although the slime is about 4 units away; a force that depended on the
        // distance would give another value.
        EXPECT_NEAR(magnet.f.magnitude(), 15, 1e-3f) << "|force| x radius, whatever the distance";
        EXPECT_LT(magnet.f.x, 0) << "a negative force pulls towards the centre";
        if (scale == 1) {
            EXPECT_EQ(slime.gravity, slime.theGravity);
        } else {
            EXPECT_EQ(slime.gravity, Vec2(0, 0));
            seconds(0.5f);
            EXPECT_LT(centre(slime).x, 13) << "pulled in";
            EXPECT_NEAR(centre(slime).y, 10, 0.5f) << "no gravity inside";
        }
    }
}

TEST_F(ForceZoneTest, AnAttractorGivesNoForceAtItsVeryCentre) {
    auto& magnet = zone<attractiveForce>("magnet", {0, 0}, {12, 12});
    magnet.force = 5;
    magnet.radius = 2;
    WobboSpringBody& slime = slimeAt({0, 0});
    steps(1);
    ASSERT_TRUE(magnet.body);
    // Puts the two centres on the same point, where the offset is zero and has no direction to
    // push along. Dividing by its length would give NaN, which the finite checks below would
    // catch.
    magnet.transform().setPosition(slime.transform().position());
    magnet.fixedUpdate();
    EXPECT_EQ(magnet.f, Vec2(0, 0));
    steps(3);
    EXPECT_TRUE(std::isfinite(centre(slime).x));
    EXPECT_FALSE(log::contains("not a finite"));
}

TEST_F(ForceZoneTest, AFlyZoneCarriesAMovingSlimeAtItsCruisingSpeedAndLeavesOneAtRestAlone) {
    auto& sky = zone<flyZone>("fly zone", {10, 10}, {40, 12});
    sky.speed = 8;
    WobboSpringBody& moving = slimeAt({-1, 10});
    WobboSpringBody& resting = slimeAt({20, 14});
    // With gravity off neither slime has any speed on entry, so the speed given to one of them
    // after the first step is the only difference the zone can act on.
    moving.affectedByGravity = resting.affectedByGravity = false;  // both enter at rest
    steps(1);
    moving.SetLinearVelocity({3, 0});
    seconds(1);
    EXPECT_EQ(moving.gravity, Vec2(0, 0));
    EXPECT_NEAR(moving.velocity.x, 8, 1.5f) << "sped up to about the cruising speed";
    EXPECT_NEAR(centre(moving).y, 10, 0.2f) << "flying level, no gravity";
    EXPECT_LT(resting.velocity.magnitude(), 0.05f);
    EXPECT_NEAR(centre(resting).y, 14, 0.05f);

    // Leaving gives the body back its own gravity, whatever was set meanwhile.
    resting.gravity = {0, 5};
    resting.SetPositionAngleAll({20, 40}, 0, true, true);
    steps(2);
    EXPECT_EQ(resting.gravity, resting.theGravity);
    EXPECT_EQ(sky.wobboBodies.size(), 1u);
}

TEST_F(ForceZoneTest, IceSpeedsTheSlimeDownASlopeAndAddsNothingWhenFlat) {
    // Two equal slopes at 25 degrees, one of ice (its trigger area a little taller than the slab).
    const float a = 25 * 0.017453292f;
    // Unit vectors up the slope and out of its surface, about (0.91, 0.42) and (-0.42, 0.91), so
    // positions can be given relative to the tilted slab.
    const Vec2 along{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
    auto slope = [&](float x, bool ice) -> WobboSpringBody& {
        SceneObject& slab = box("slab", {x, 0}, {16, 1}, true, 25);
        slab.setTag("ground");
        // The slab's top is 0.5 from its centre and the ice reaches 0.3 + 0.8 = 1.1, so the area
        // stands 0.6 proud of the surface and overlaps a slime lying on it.
        if (ice) box("ice", Vec2{x, 0} + up * 0.3f, {16, 1.6f}, false, 25).addComponent<iceAddSpeed>().mul = 2;
        // Three units up the slope and 1.55 - 0.5 = 1.05 above the surface, the same clearance as
        // on the flat ice below.
        return slimeAt(Vec2{x, 0} + along * 3 + up * 1.55f);
    };
    WobboSpringBody& plain = slope(0, false);
    WobboSpringBody& icy = slope(40, true);
    const float plainStart = centre(plain).x, icyStart = centre(icy).x;
    log::clearHistory();
    seconds(1);
    EXPECT_TRUE(log::contains("add"));
    // Looks for a logged vector whose second part is 0.00: the push is purely horizontal, even on
    // a slope.
    EXPECT_TRUE(std::any_of(log::history().begin(), log::history().end(),
                            [](const log::Line& l) { return l.text.starts_with("(") && l.text.ends_with(", 0.00)"); }))
        << "the push is logged every frame";
    // Downhill is towards negative x, so start minus current position is positive for a slide
    // down.
    const float plainSlid = plainStart - centre(plain).x, icySlid = icyStart - centre(icy).x;
    EXPECT_GT(plainSlid, 0) << "both slide down";
    EXPECT_GT(icySlid, plainSlid + 0.5f) << "plain " << plainSlid << ", ice " << icySlid;

    // Starts over for the flat case; the slimes and slabs above must not be used after this.
    SetUp();
    floor(0);
    box("ice", {0, 0}, {16, 1.2f}).addComponent<iceAddSpeed>().mul = 2;
    WobboSpringBody& flat = slimeAt({0, 1.05f});
    seconds(1);
    EXPECT_NEAR(centre(flat).x, 0, 0.02f) << "flat ice adds no push";
}

TEST_F(ForceZoneTest, ASpeedPadThrowsTheSlimeOnceAndRestsBeforeItCanAgain) {
    auto& pad = zone<changeSpeedObject>("speed pad", {0, 0}, {2, 2});
    pad.velocity = {0, 12};
    pad.wait = 1;
    WobboSpringBody& slime = slimeAt({0, 0});
    steps(2);
    EXPECT_TRUE(pad.resting());
    EXPECT_GT(slime.velocity.y, 10);
    EXPECT_FALSE(pad.getComponent<Collider>()->enabled());
    EXPECT_FALSE(pad.getComponent<Renderer>()->enabled());

    // Touched again while resting: nothing.
    slime.SetPositionAngleAll({0, 0}, 0, true, true);
    steps(1);
    // The collider is off during the rest, so the handler is called by hand to show that it also
    // refuses a touch itself.
    pad.onTriggerEnter(colliderOf(slime));
    steps(1);
    EXPECT_LT(slime.velocity.y, 1);
    seconds(1);
    EXPECT_FALSE(pad.resting());
    EXPECT_TRUE(pad.getComponent<Collider>()->enabled());
    EXPECT_TRUE(pad.getComponent<Renderer>()->enabled());
}

TEST_F(ForceZoneTest, AFrictionPlatformWithVPercent1GivesTheSlimeItsVelocityAtTheNextStep) {
    SceneObject& platform = box("platform", {0, 0}, {6, 4});
    auto& tracker = platform.addComponent<tVelocity>();
    // The platform stays where it is and its velocity is set by hand, so the slime's speed can
    // come only from the value handed on: vPercent 1 x 3 = 3.
    tracker.noMove = true;
    tracker.velocity = {3, 0};
    auto& friction = platform.addComponent<moveObjectFriction>();
    friction.vPercent = 1;
    WobboSpringBody& slime = slimeAt({0, 0});
    steps(2);
    ASSERT_TRUE(friction.body);
    EXPECT_NEAR(meanVelocity(slime).x, 3, 0.3f) << "less the step's drag";
    // Well outside the 6 x 4 platform area, so the friction must let go of its body.
    slime.SetPositionAngleAll({20, 0}, 0, true, true);
    steps(2);
    EXPECT_FALSE(friction.body);
}

using ForceZonePrefabTest = PlatformSceneTest;

// The attractor pulls and its ring pulses in; the repeller, the same zone with a positive force,
// pushes the slime out and its ring pulses out, so the two read apart at a glance.
TEST_F(ForceZonePrefabTest, ARepellerPushesTheSlimeOutAndItsRingPulsesOutwards) {
    struct Case {
        const char* prefab;
        float direction;  // +1 out from the centre, -1 in
    };
    for (const Case& c : {Case{"prefabs/forces/attractor", -1}, Case{"prefabs/forces/repeller", 1}}) {
        SetUp();
        SCOPED_TRACE(c.prefab);
        SceneObject& zone = build(std::string(R"({"prefab": ")") + c.prefab + R"(", "transform": {"position": [0, 0, 0]}})");
        // To the right of the centre, so growing x means outwards and the sign of the movement can
        // be compared with `direction`.
        WobboSpringBody& body = slime({1.5f, 0});
        body.affectedByGravity = false;
        SceneObject* ring = zone.findChild("ring");
        ASSERT_TRUE(ring);
        steps(10);
        // Both samples must fall within one pulse of the ring; a restart between them would turn
        // the sign of the difference.
        const float ringBefore = ring->transform().localScale().x;
        steps(10);
        // Multiplying by direction lets one check serve both prefabs: a ring that shrinks by 0.2
        // on the attractor gives -0.2 x -1 = 0.2, which is positive.
        EXPECT_GT((ring->transform().localScale().x - ringBefore) * c.direction, 0);
        EXPECT_GT((body.Position().x - 1.5f) * c.direction, 0.05f);
        EXPECT_GT(zone.getComponent<attractiveForce>()->force * c.direction, 0);
    }
}

}  // namespace
}  // namespace slime::test
