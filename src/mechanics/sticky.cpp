/*
 * Glues soft bodies to what they touch, through joints or through a zone's forces. StickyJoints
 * subscribes to its body's collision event in start; each event is filtered by isStickySurface,
 * then every contact is compared with the joints already made, and an uncovered one becomes a new
 * breakable joint. Sticky and stickyy supply the surface test, and stickyy also keeps raw pointers
 * to its joints grouped by collider, which depends on destroyed joints reporting back through
 * forgetJoint. newSticky shares none of this: its trigger callbacks keep a list of bodies, and
 * fixedUpdate pushes them.
 */
#include "mechanics/sticky.h"

#include <algorithm>
#include <optional>
#include <string>

#include "physics/wobbo_body.h"
#include "physics/wobbo_joint.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/portable.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/debug/debug_draw.h"
#include "platform/render/screen.h"

namespace slime {

SLIME_REGISTER_COMPONENT(Sticky);
SLIME_REGISTER_COMPONENT(stickyy);
SLIME_REGISTER_COMPONENT(newSticky);

namespace {

// Friction from which a surface glues (a material value no real surface uses).
constexpr float kStickyFriction = 100;

bool isExactly(const std::vector<int32_t>& indices, int32_t index) { return indices.size() == 1 && indices[0] == index; }

// Two entries, each one of the two ends of the edge.
bool isEdge(const std::vector<int32_t>& indices, int32_t endA, int32_t endB) {
    // Order does not matter: indices {7, 6} match the edge with ends 6 and 7, while {7, 8} do not.
    return indices.size() == 2 && (indices[0] == endA || indices[0] == endB) &&
           (indices[1] == endA || indices[1] == endB);
}

Vec2 localOf(const Transform& t, Vec2 world) { return t.inverseTransformPoint(Vec3(world)).xy(); }

// An index without a point mass gives the local origin instead of failing.
Vec2 localPointMass(const WobboBody& body, const Transform& t, int32_t index) {
    const WobboPointMass* pm = body.getPointMass(index);
    return pm ? localOf(t, pm->mPosition) : Vec2{};
}

}  // namespace

// ---- StickyJoints -------------------------------------------------------------------------------

int32_t StickyJoints::jointsCount() const {
    return int32_t(std::count_if(joints.begin(), joints.end(), [](const auto& j) { return j && !j->destroyed; }));
}

// Without a body nothing is subscribed and body stays null, which ProcessCollisionEvent and
// onDestroy both check for.
void StickyJoints::start() {
    body = getComponent<WobboBody>();
    if (!body) {
        log::warning(gameObject().path() + ": " + std::string(typeName()) +
                     " needs a soft body on the same object; nothing will stick");
        return;
    }
    // The handler captures this, so the subscription must not outlive the component; onDestroy
    // ends it.
    subscription_ = body->WobboCollisionEvent.subscribe([this](WobboCollision& c) { ProcessCollisionEvent(c); });
}

void StickyJoints::onDestroy() {
    if (body) body->WobboCollisionEvent.unsubscribe(subscription_);
    subscription_ = 0;
    // Unhook the joints while every object they touch still exists.
    const std::vector<std::shared_ptr<WobboJoint>> made = std::move(joints);
    joints.clear();
    // The local list keeps each joint alive through its own Destroy, while the member list is
    // already empty for any code that looks at it during the loop.
    for (const auto& joint : made)
        if (joint) joint->Destroy();
}

void StickyJoints::ProcessCollisionEvent(WobboCollision& collision) {
    if (!body) return;
    // The body's own polygon collider comes first; a collider on the same object stands in when
    // there is none. It is needed to tell which side of the collision is the other one.
    const Collider* own = body->polyCollider ? static_cast<Collider*>(body->polyCollider.get())
                                             : getComponent<Collider>();
    const Collider* other = collision.GetOtherCollider(own);
    if (!other || !isStickySurface(*other)) return;
    if (!stickAtPoints && !stickAtEdges) return;

    const Transform* self = &transform();
    for (const WobboContact& c : collision.contacts) {
        // In a contact, side A is the penetrating point and side B the touched edge. This body can
        // be on either side, and each side has its own switch.
        const bool asPoint = stickAtPoints && c.bodyA.get() == body.get();
        const bool asEdge = stickAtEdges && c.bodyB.get() == body.get();
        if (!asPoint && !asEdge) continue;

        bool covered = false;
        // Going backwards lets a dead joint be erased without shifting the entries still to be
        // visited. The scan ends at the first joint that covers the contact, so dead joints
        // earlier in the list can stay until a later scan.
        for (size_t i = joints.size(); i-- > 0;) {
            const std::shared_ptr<WobboJoint>& joint = joints[i];
            if (!joint || joint->destroyed) {
                joints.erase(joints.begin() + std::ptrdiff_t(i));
                continue;
            }
            if (covers(*joint, c)) {
                covered = true;
                break;
            }
        }
        if (covered) continue;

        uncoveredContact();
        // One side has already passed its switch, so this matters when the contact has this object
        // on both sides: with points off, for example, it came in through side B and is dropped if
        // side A is this object too.
        if ((!stickAtPoints && c.transformA == self) || (!stickAtEdges && c.transformB == self)) continue;
        createJoint(c);
    }
}

// Works by elimination: each mismatch returns false, and what is left counts as covered. The two
// transforms may match in either order. With only points on, point 3 against a wall without a soft
// body is covered by a joint whose affectedIndicesA is {3}; one with {4} fails the first point
// test, so point 3 gets its own joint.
bool StickyJoints::covers(const WobboJoint& j, const WobboContact& c) const {
    const Transform* ta = j.TransformA();
    const Transform* tb = j.TransformB();
    if ((c.transformA != ta && c.transformA != tb) || (c.transformB != ta && c.transformB != tb)) return false;

    if (c.bodyA) {
        if (stickAtPoints && j.bodyA.get() == c.bodyA.get() && !isExactly(j.affectedIndicesA, c.bodyApm)) return false;
        if (stickAtEdges && j.bodyB && j.bodyB.get() == c.bodyA.get() && !isExactly(j.affectedIndicesB, c.bodyApm))
            return false;
    }
    // Without a soft body on side B there is no edge to compare, so the transforms and the point
    // decide.
    if (!c.bodyB) return true;

    // Here the joint lies the other way round, with its side A on the body whose edge is touched,
    // so the edge is looked for in A and the point in B.
    if (stickAtEdges && j.bodyA.get() == c.bodyB.get()) {
        if (!isEdge(j.affectedIndicesA, c.bodyBpmA, c.bodyBpmB)) return false;
        if (j.bodyB && !isExactly(j.affectedIndicesB, c.bodyApm)) return false;
    }
    // A joint whose side B sits on the contact's body is compared edge for edge (and point for
    // point on side A) whichever of the two modes is on, so that every touched edge gets its own
    // joint, not only the first one per object.
    if (!j.bodyB || j.bodyB.get() != c.bodyB.get()) return true;
    if (!isEdge(j.affectedIndicesB, c.bodyBpmA, c.bodyBpmB)) return false;
    if (!j.bodyA) return true;
    return isExactly(j.affectedIndicesA, c.bodyApm);
}

// Anchors both sides at the contact's hit point, each in its own object's local space, which is
// why both transforms are required. The point masses handed to RebuildAnchor are in that same
// local space.
void StickyJoints::createJoint(const WobboContact& c) {
    if (!c.transformA || !c.transformB) return;
    auto joint = std::make_shared<WobboJoint>();

    joint->setTransformA(c.transformA);
    joint->localAnchorA = localOf(*c.transformA, c.hitPoint);
    // Side A is the penetrating point mass itself, weight 1.
    if (const WobboBody* a = joint->bodyA.get())
        joint->RebuildAnchor(joint->localAnchorA, true, false, std::vector<int32_t>{c.bodyApm},
                             std::vector<Vec2>{localPointMass(*a, *c.transformA, c.bodyApm)});

    joint->setTransformB(c.transformB);
    joint->localAnchorB = localOf(*c.transformB, c.hitPoint);
    // Side B sits on the touched edge, weights (1 - t, t).
    if (const WobboBody* b = c.bodyB.get())
        joint->RebuildAnchor(joint->localAnchorB, false, false, std::vector<int32_t>{c.bodyBpmA, c.bodyBpmB},
                             std::vector<Vec2>{localPointMass(*b, *c.transformB, c.bodyBpmA),
                                               localPointMass(*b, *c.transformB, c.bodyBpmB)});

    // The limits are copied into the joint, so a later change of the fields reaches it only
    // through setBreakVelocityOfAll and setBreakDistanceOfAll.
    joint->breakable = true;
    joint->breakVelocity = breakVelocity;
    joint->breakDistance = breakDistance;
    // The body is given a raw pointer, while the joints list holds the shared ownership. The hook
    // runs last, so it sees a finished joint that is already in the list.
    body->AddJoint(joint.get());
    joints.push_back(joint);
    jointCreated(*joint, c);
}

// Also changes the value that joints made later will start with.
void StickyJoints::setBreakVelocityOfAll(float value) {
    breakVelocity = value;
    for (const auto& joint : joints)
        if (joint) joint->breakVelocity = value;
}

void StickyJoints::setBreakDistanceOfAll(float value) {
    breakDistance = value;
    for (const auto& joint : joints)
        if (joint) joint->breakDistance = value;
}

void StickyJoints::update() {
    if (debug::enabled()) drawDebugText();
}

// A developer read-out near the top-right corner (the top-left one holds the overlay's timings):
// the break velocity with a "+" and a "-" button below it.
void StickyJoints::drawDebugText() {
    constexpr float kLabelTop = 20, kRowTop = 40, kRowHeight = 20, kButtonWidth = 24;
    const float kLeft = float(Screen::width()) - 160;
    const float kPlusLeft = kLeft, kMinusLeft = kLeft + 30;
    debug::text(kLeft, kLabelTop, "Stickyness: " + shortestFloatText(breakVelocity));
    debug::text(kPlusLeft, kRowTop, "+");
    debug::text(kMinusLeft, kRowTop, "-");
    if (!Input::pointerDown()) return;
    // The pointer counts from the bottom-left corner, the labels from the top-left one.
    const Vec3 pointer = Input::pointerPosition();
    // Flips the pointer to the labels' direction: on a screen 600 high, pointer.y = 550 gives top
    // = 50, inside the button row from 40 to 60.
    const float top = float(Screen::height()) - pointer.y;
    if (top < kRowTop || top > kRowTop + kRowHeight) return;
    // On a screen 800 wide "+" covers x from 640 to 664 and "-" from 670 to 694; the gap between
    // them does nothing. "-" has no effect once the value is 0 or below.
    if (pointer.x >= kPlusLeft && pointer.x < kPlusLeft + kButtonWidth) {
        setBreakVelocityOfAll(breakVelocity + 1);
    } else if (pointer.x >= kMinusLeft && pointer.x < kMinusLeft + kButtonWidth && breakVelocity > 0) {
        setBreakVelocityOfAll(breakVelocity - 1);
    }
}

void StickyJoints::describe(Describer& d) {
    d.field("breakVelocity", breakVelocity);
    d.field("breakDistance", breakDistance);
    d.field("stickAtPoints", stickAtPoints);
    d.field("stickAtEdges", stickAtEdges);
}

// ---- Sticky -------------------------------------------------------------------------------------

bool Sticky::isStickySurface(const Collider& other) const {
    // A collider without a material of its own is not sticky.
    const auto& material = other.sharedMaterial();
    return material && material->friction >= kStickyFriction;
}

void Sticky::addBV() { setBreakVelocityOfAll(breakVelocity + 1); }
void Sticky::subBV() { setBreakVelocityOfAll(breakVelocity - 1); }
void Sticky::addBD() { setBreakDistanceOfAll(breakDistance + 0.1f); }
void Sticky::subBD() { setBreakDistanceOfAll(breakDistance - 0.1f); }

void Sticky::describe(Describer& d) {
    StickyJoints::describe(d);
    d.method("addBV", &Sticky::addBV);
    d.method("subBV", &Sticky::subBV);
    d.method("addBD", &Sticky::addBD);
    d.method("subBD", &Sticky::subBD);
}

// ---- stickyy ------------------------------------------------------------------------------------

bool stickyy::isStickySurface(const Collider& other) const { return other.compareTag("stickyy"); }

void stickyy::uncoveredContact() { log::info("creat"); }

void stickyy::jointCreated(WobboJoint& joint, const WobboContact& c) {
    // Makes the joint call forgetJoint when it is destroyed; without that the map below would keep
    // a dangling pointer.
    joint.setOwner(this);
    // Grouped by the collider of side B's rigid body; a side B without one (a static wall) is
    // grouped by the touched collider itself.
    const Collider* key = nullptr;
    if (const RigidBody2D* rb = joint.rigidbodyB.get()) key = rb->gameObject().getComponent<Collider>();
    if (!key) key = c.colliderB.get();
    // Callers of jointsOf must pass this same key collider. A joint without any key is left
    // ungrouped but still works and is still in the joints list.
    if (key) jointsOfColliders[key->instanceId()].push_back(&joint);
}

// A list emptied by forgetJoint stays in the map, so the result can be an empty list as well as
// nullptr.
const std::vector<WobboJoint*>* stickyy::jointsOf(const Collider& collider) const {
    auto it = jointsOfColliders.find(collider.instanceId());
    return it == jointsOfColliders.end() ? nullptr : &it->second;
}

// The joint's key is not stored with it, so every list is searched.
void stickyy::forgetJoint(WobboJoint* joint) {
    for (auto& [id, list] : jointsOfColliders) std::erase(list, joint);
}

// ---- newSticky ----------------------------------------------------------------------------------

void newSticky::describe(Describer& d) {
    d.field("direction", direction);
    d.field("force", force);
}

void newSticky::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    WobboBody* body = other.getComponent<WobboBody>();
    if (!body) return;
    log::info("add");
    // One entry per body, so a body counted twice is not pushed twice as hard.
    if (std::find(bodys.begin(), bodys.end(), body) == bodys.end()) bodys.emplace_back(body);
    // Computed from theGravity, not from the current gravity, so entering twice still gives a
    // quarter and not a sixteenth.
    body->gravity = body->theGravity * 0.25f;
}

// Restores full gravity even for a body that was not in the list, replacing whatever gravity it
// had at that moment.
void newSticky::onTriggerExit(Collider& other) {
    if (!other.compareTag("Player")) return;
    WobboBody* body = other.getComponent<WobboBody>();
    if (!body) return;
    log::info("remove");
    std::erase(bodys, Ref<WobboBody>(body));
    body->gravity = body->theGravity;
}

void newSticky::fixedUpdate() {
    // Multiplying by the mass below makes the acceleration equal for all bodies: direction (3, 4)
    // with force 10 gives a push of (6, 8), and a body of mass 2 receives (12, 16).
    const Vec2 push = direction.normalized() * force;
    std::erase_if(bodys, [](const Ref<WobboBody>& b) { return !b; });  // destroyed inside the zone
    for (const Ref<WobboBody>& body : bodys) body->AddForce(push * body->Mass(), false);
}

}  // namespace slime
