/*
 * Checks how a soft body is glued to surfaces by joints made from collision contacts, and how a
 * zone weakens gravity for bodies inside it. For the joints, slimeWith attaches the component and
 * steps once so that it subscribes; collide then sends hand-built contacts through the body's
 * collision event, and the tests read the resulting joints. slimeWith must come first, because the
 * contact builders and collide use the slime pointer it sets. The zone test calls the trigger
 * callbacks and the fixed update directly, without stepping the world.
 */
#include "mechanics/sticky.h"

#include <gtest/gtest.h>

#include <memory>

#include "physics/soft_body_fixture.h"
#include "physics/wobbo_joint.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_material.h"
#include "platform/debug/debug_draw.h"
#include "platform/render/screen.h"

namespace slime::test {
namespace {

constexpr float kTol = 1e-4f;

std::shared_ptr<PhysicsMaterial> material(float friction) {
    auto m = std::make_shared<PhysicsMaterial>();
    m->friction = friction;
    return m;
}

// Collisions are handed to the component as the trigger processing would: contacts built here.
class StickyTest : public SoftBodyTest {
public:
    // T cannot be deduced from a bare lambda, so callers that configure the component wrap theirs
    // in a std::function, and callers without one name T or take the default.
    template <class T = Sticky>
    T& slimeWith(const std::function<void(T&)>& configure = {}) {
        // With gravity off the body does not fall during the starting step, so its point masses
        // stay where the contacts expect them.
        auto& body = addBody("slime", unitSquare(), {}, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                                 b.affectedByGravity = false;
                             }));
        T& sticky = body.gameObject().addComponent<T>();
        // Runs before the first step, so the settings are in place when the component starts.
        if (configure) configure(sticky);
        steps(1);  // starts: finds the body, subscribes
        slime = &body;
        return sticky;
    }
    // The wall spans x from 1 to 3 and y from -2 to 2, so hits at x = 1 lie on its left face. A
    // null material leaves the wall without friction data.
    BoxCollider& wall(std::shared_ptr<PhysicsMaterial> m, const char* tag = "Untagged") {
        SceneObject& o = scene->createObject("wall");
        o.setTag(tag);
        o.transform().setPosition({2, 0, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({2, 4});
        box.setSharedMaterial(std::move(m));
        return box;
    }
    // Point mass `pm` of the slime inside `other`, against its edge, at `hit`.
    WobboContact pointContact(Collider& other, int32_t pm, Vec2 hit) const {
        // Side A holds the penetrating point and side B the touched edge. bodyB stays unset
        // because the wall has only a collider, no soft body.
        WobboContact c;
        c.bodyA = slime;
        c.colliderA = slime->polyCollider.get();
        c.transformA = &slime->transform();
        c.bodyApm = pm;
        c.colliderB = &other;
        c.transformB = &other.transform();
        c.bodyBpmA = 3;
        c.bodyBpmB = 0;
        c.hitPoint = hit;
        return c;
    }
    // Vertex `vertex` of `other` inside the slime, against the slime's edge from `a` to `a + 1`.
    WobboContact edgeContact(Collider& other, int32_t vertex, int32_t a, float t) const {
        // The roles are swapped here: the wall's vertex is side A, without a body, and the slime
        // is side B.
        WobboContact c;
        c.colliderA = &other;
        c.transformA = &other.transform();
        c.bodyApm = vertex;
        c.bodyB = slime;
        c.colliderB = slime->polyCollider.get();
        c.transformB = &slime->transform();
        c.bodyBpmA = a;
        // Wraps around the four corners, so the edge that starts at 3 ends at 0.
        c.bodyBpmB = (a + 1) % 4;
        c.hitPoint = Vec2::lerp(slime->getPointMass(c.bodyBpmA)->mPosition, slime->getPointMass(c.bodyBpmB)->mPosition, t);
        return c;
    }
    // Needs slimeWith to have run, since the event is raised on the slime it stored.
    void collide(std::vector<WobboContact> contacts) {
        WobboCollision collision(std::move(contacts));
        slime->OnWobboCollision(collision);
    }

    // Null until slimeWith runs. A test that calls SetUp again must also call slimeWith again
    // before it uses this pointer.
    WobboSpringBody* slime = nullptr;
};

TEST_F(StickyTest, PenetratingPointsStickToFriction100OnceEach) {
    struct Case {
        std::shared_ptr<PhysicsMaterial> surface;
        int32_t joints;
    };
    // 100 is the lowest friction that sticks: 99.9 makes no joint, and neither does a collider
    // without a material.
    for (const Case& c : {Case{material(100), 2}, Case{material(250), 2}, Case{material(99.9f), 0}, Case{nullptr, 0}}) {
        // -1 stands for the missing material in failure messages, where there is no friction to
        // read.
        SCOPED_TRACE(c.surface ? c.surface->friction : -1.f);
        SetUp();
        Sticky& sticky = slimeWith();
        BoxCollider& box = wall(c.surface);
        collide({pointContact(box, 1, {1, 0}), pointContact(box, 2, {1, 1})});
        EXPECT_EQ(sticky.jointsCount(), c.joints);
        EXPECT_EQ(slime->JointCount(), c.joints);
        // Contacts that already have a joint must not add a second one, or every landing would
        // pile up more.
        collide({pointContact(box, 1, {1, 0}), pointContact(box, 2, {1, 1})});  // landing again on the same points
        EXPECT_EQ(sticky.jointsCount(), c.joints);
        if (c.joints == 0) continue;

        // Joints are stored in contact order, so index 1 belongs to the second contact, point mass
        // 2 at (1, 1).
        const WobboJoint& joint = *sticky.joints[1];
        EXPECT_EQ(joint.bodyA.get(), slime);
        EXPECT_EQ(joint.affectedIndicesA, std::vector<int32_t>{2});
        // A single point mass carries the whole anchor, hence one weight of 1.
        EXPECT_EQ(joint.scalarsA, std::vector<float>{1});
        EXPECT_EQ(joint.TransformB(), &box.transform());
        EXPECT_NEAR(joint.localAnchorB.x, -1, kTol);  // the hit point (1, 1) in the wall's frame
        EXPECT_NEAR(joint.localAnchorB.y, 1, kTol);
        EXPECT_TRUE(joint.breakable);
        EXPECT_EQ(joint.breakVelocity, 5);
        EXPECT_EQ(joint.breakDistance, 5);
        // The world holds the same two joints, so the repeated landing registered no extras there
        // either.
        EXPECT_EQ(world().mJoints.size(), 2u);

        // Another point mass on the same spot is another contact.
        collide({pointContact(box, 3, {1, 1})});
        EXPECT_EQ(sticky.jointsCount(), 3);
    }
}

TEST_F(StickyTest, EdgeStickinessPutsSideBOnTheTouchedEdge) {
    Sticky& sticky = slimeWith(std::function<void(Sticky&)>([](Sticky& s) {
        // Points and edges are separate switches, so points have to be turned off for the first
        // collision below to add nothing.
        s.stickAtPoints = false;
        s.stickAtEdges = true;
    }));
    BoxCollider& box = wall(material(100));
    // The slime's own point inside the wall: not glued in this mode.
    collide({pointContact(box, 1, {1, 0})});
    EXPECT_EQ(sticky.jointsCount(), 0);

    collide({edgeContact(box, 0, 1, 0.25f), edgeContact(box, 3, 2, 0.5f)});
    ASSERT_EQ(sticky.jointsCount(), 2);  // one per touched edge
    const WobboJoint& joint = *sticky.joints[0];
    EXPECT_EQ(joint.bodyA.get(), nullptr);
    EXPECT_EQ(joint.bodyB.get(), slime);
    EXPECT_EQ(joint.affectedIndicesB, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(joint.scalarsB.size(), 2u);
    // The weights are 1 - t and t: a hit a quarter of the way from 1 to 2 gives 0.75 and 0.25.
    // They sum to 1, which places the anchor at the hit point.
    EXPECT_NEAR(joint.scalarsB[0], 0.75f, kTol);
    EXPECT_NEAR(joint.scalarsB[1], 0.25f, kTol);
    EXPECT_EQ(sticky.joints[1]->affectedIndicesB, (std::vector<int32_t>{2, 3}));

    // The hit has moved from 0.25 to 0.3 along the edge, but the same wall vertex on the same edge
    // still counts as the old contact.
    collide({edgeContact(box, 0, 1, 0.3f)});  // the same edge again
    EXPECT_EQ(sticky.jointsCount(), 2);
}

TEST_F(StickyTest, TuningCopiesToEveryJointAndBrokenJointsAreNotCounted) {
    Sticky& sticky = slimeWith();
    BoxCollider& box = wall(material(100));
    collide({pointContact(box, 1, {1, 0}), pointContact(box, 2, {1, 1})});
    // The break velocity changes in steps of 1: 0.5 goes down to -0.5 and back up to 0.5, and the
    // joints receive the new value.
    sticky.breakVelocity = 0.5f;
    sticky.subBV();
    EXPECT_NEAR(sticky.breakVelocity, -0.5f, kTol);
    sticky.addBV();
    EXPECT_NEAR(sticky.joints[0]->breakVelocity, 0.5f, kTol);
    // The break distance changes in steps of 0.1, so two calls take the default 5 to 5.2.
    sticky.addBD();
    sticky.addBD();
    EXPECT_NEAR(sticky.breakDistance, 5.2f, kTol);
    for (const auto& joint : sticky.joints) EXPECT_NEAR(joint->breakDistance, 5.2f, kTol);
    sticky.subBD();
    EXPECT_NEAR(sticky.joints[1]->breakDistance, 5.1f, kTol);

    // A broken joint drops out of the count at once but keeps its place in the list, so the list's
    // size is not the number of live joints.
    sticky.joints[1]->Destroy();
    EXPECT_EQ(sticky.jointsCount(), 1);
    EXPECT_EQ(sticky.joints.size(), 2u);  // until the next scan
    // Point mass 1 still has its joint, so this collision only triggers the scan and adds nothing.
    collide({pointContact(box, 1, {1, 0})});  // scans from the newest: drops the broken one
    EXPECT_EQ(sticky.joints.size(), 1u);
    EXPECT_EQ(slime->JointCount(), 1);
}

TEST_F(StickyTest, TheDebugReadOutShowsTheBreakVelocityAndItsButtonsChangeIt) {
    Sticky& sticky = slimeWith();
    BoxCollider& box = wall(material(100));
    collide({pointContact(box, 1, {1, 0})});
    debug::setEnabled(true);
    // Plays one frame with a new press: input is emptied, the pointer event queued and made
    // current, the debug frame closed, and only then does update look for a pressed button. The x
    // position picks the button.
    const auto press = [&](float x) {
        Input::reset();
        Input::queue({PointerEvent::Type::Down, {x, float(Screen::height()) - 50}, PointerEvent::kMouse});
        Input::beginFrame();
        debug::endFrame();
        sticky.update();
    };
    const float left = float(Screen::width()) - 160;
    press(left + 5);  // "+"
    EXPECT_EQ(sticky.breakVelocity, 6);
    EXPECT_EQ(sticky.joints[0]->breakVelocity, 6);
    // A frame without a press, so the value stays at 6 and only the label is drawn again.
    Input::reset();
    Input::beginFrame();
    debug::endFrame();
    sticky.update();  // the next frame shows the new value
    bool shown = false;
    for (const debug::Label& label : debug::labels()) shown = shown || label.text == "Stickyness: 6";
    EXPECT_TRUE(shown);

    sticky.breakVelocity = 0.5f;
    // 0.5 is still above 0, so this press takes off a full 1 and ends at -0.5. The next press
    // finds the value below 0 and leaves it.
    press(left + 35);  // "-"
    EXPECT_NEAR(sticky.breakVelocity, -0.5f, kTol);
    press(left + 35);  // nothing once at or below 0
    EXPECT_NEAR(sticky.breakVelocity, -0.5f, kTol);
    // Input and debug state are global, so they are put back here to keep later tests from seeing
    // the press or the enabled overlay.
    Input::reset();
    debug::endFrame();
    debug::setEnabled(false);
}

TEST_F(StickyTest, TaggedVariantGroupsItsJointsByCollider) {
    stickyy& sticky = slimeWith<stickyy>();
    BoxCollider& plain = wall(material(100));
    collide({pointContact(plain, 1, {1, 0})});
    EXPECT_EQ(sticky.jointsCount(), 0);  // friction does not count for this one

    // This wall has the tag but no material, the reverse of the plain one, which shows that the
    // tag alone decides.
    BoxCollider& tagged = wall(nullptr, "stickyy");
    log::clearHistory();
    collide({pointContact(tagged, 1, {1, 0}), pointContact(tagged, 2, {1, 1})});
    collide({pointContact(tagged, 1, {1, 0})});
    // Three contacts were sent but the last repeats the first, so only two joints are created.
    EXPECT_EQ(log::count("creat"), 2);
    ASSERT_EQ(sticky.jointsCount(), 2);
    EXPECT_EQ(sticky.joints[0]->owner(), static_cast<WobboJointOwner*>(&sticky));
    const std::vector<WobboJoint*>* grouped = sticky.jointsOf(tagged);
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->size(), 2u);
    // A collider that never got a joint has no group at all, so callers get null, not an empty
    // list, and must check for it.
    EXPECT_EQ(sticky.jointsOf(plain), nullptr);

    // The group shrinks as soon as the joint is destroyed, without waiting for another collision.
    sticky.joints[0]->Destroy();
    EXPECT_EQ(sticky.jointsOf(tagged)->size(), 1u);
}

TEST_F(StickyTest, NewStickyWeakensGravityAndPushesPlayersInside) {
    auto& body = addBody("slime", unitSquare(), {}, {}, std::function<void(WobboSpringBody&)>([](WobboSpringBody& b) {
                             // The body uses its own gravity, which gives the zone a known value
                             // to change: -8 becomes a quarter, -2, and leaving restores -8.
                             b.overrideWorldGravity = true;
                             b.gravity = {0, -8};
                         }));
    body.gameObject().setTag("Player");
    SceneObject& zoneObject = scene->createObject("zone");
    zoneObject.addComponent<BoxCollider>().setTrigger(true);
    auto& zone = zoneObject.addComponent<newSticky>();
    zone.direction = {3, 4};
    zone.force = 10;

    log::clearHistory();
    zone.onTriggerEnter(*body.polyCollider);
    EXPECT_TRUE(log::contains("add"));
    EXPECT_EQ(body.gravity, Vec2(0, -2));
    ASSERT_EQ(zone.bodys.size(), 1u);
    // Called by hand, so the force can be read before a world step uses it up.
    zone.fixedUpdate();
    EXPECT_NEAR(body.getPointMass(0)->externalForce.x, 6, kTol);  // mass 1 x (0.6, 0.8) x 10
    EXPECT_NEAR(body.getPointMass(0)->externalForce.y, 8, kTol);

    zone.onTriggerExit(*body.polyCollider);
    EXPECT_TRUE(log::contains("remove"));
    EXPECT_EQ(body.gravity, Vec2(0, -8));
    EXPECT_TRUE(zone.bodys.empty());

    // The same body without the "Player" tag must be ignored on entry.
    body.gameObject().setTag("Untagged");
    zone.onTriggerEnter(*body.polyCollider);
    EXPECT_TRUE(zone.bodys.empty());
}

}  // namespace
}  // namespace slime::test
