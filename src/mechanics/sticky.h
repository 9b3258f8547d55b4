#pragma once
// Stickiness: components that glue a soft body to what it touches.
//
// Sticky and stickyy sit on a soft body's object and watch its collision event. For every contact
// with a sticky surface they create a breakable joint between the touching point of the body (or
// the touched edge of the body) and the same world point on the other object, unless an equivalent
// joint exists already. The joints hold until their break rule fires, so the body peels off when it
// is pulled hard enough or stretched far enough.
//   Sticky:  a surface is sticky when its collider's physics material has a friction of 100 or more.
//   stickyy: a surface is sticky when its object carries the tag "stickyy"; joints are also grouped
//            by the touched collider.
//
// newSticky is a trigger zone that clings without joints: a slime inside has a quarter of its
// gravity and is pushed along a fixed direction.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "physics/wobbo_collision.h"
#include "physics/wobbo_joint.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Collider;
class WobboBody;
class WobboJoint;

// What Sticky and stickyy share: the joint bookkeeping, the collision handling and the debug read-out.
class StickyJoints : public Component {
public:
    // ---- settings ----
    float breakVelocity = 5;   // given to every joint made (largest correction speed, units/s)
    float breakDistance = 5;   // given to every joint made (largest anchor distance, units)
    bool stickAtPoints = true;  // glue where a point of this body penetrates the other object
    bool stickAtEdges = false;  // glue where the other object penetrates an edge of this body

    // ---- state ----
    Ref<WobboBody> body;  // found when the component starts
    // Joints made by this component, in creation order. A broken one stays until the next contact
    // scan drops it.
    std::vector<std::shared_ptr<WobboJoint>> joints;

    // Joints in `joints` that are not destroyed.
    int32_t jointsCount() const;

    // Makes the joints for one collision of the body (subscribed to its collision event).
    void ProcessCollisionEvent(WobboCollision& collision);

    void describe(Describer& d) override;
    void start() override;
    void update() override;  // the debug read-out, while debug drawing is on
    void onDestroy() override;

protected:
    virtual bool isStickySurface(const Collider& other) const = 0;
    // A contact that no existing joint covers, before deciding whether to glue it.
    virtual void uncoveredContact() {}
    // A joint was just made and added to the body.
    virtual void jointCreated(WobboJoint&, const WobboContact&) {}

    void setBreakVelocityOfAll(float value);
    void setBreakDistanceOfAll(float value);
    // True when joint already glues what contact would glue.
    bool covers(const WobboJoint& joint, const WobboContact& contact) const;

private:
    void createJoint(const WobboContact& contact);
    void drawDebugText();

    CollisionEvent::SubscriptionId subscription_ = 0;
};

class Sticky final : public StickyJoints {
public:
    // Tuning for scene buttons: break velocity by 1, break distance by 0.1, copied to every joint.
    void addBV();
    void subBV();
    void addBD();
    void subBD();

    void describe(Describer& d) override;

protected:
    bool isStickySurface(const Collider& other) const override;
};

class stickyy final : public StickyJoints, public WobboJointOwner {
public:
    // The joints of this component on each touched collider (by the collider's instance id).
    std::map<uint32_t, std::vector<WobboJoint*>> jointsOfColliders;

    // The list of joints on `collider`, or nullptr when it has none.
    const std::vector<WobboJoint*>* jointsOf(const Collider& collider) const;
    // Called by a destroyed joint: drops it from its per-collider list.
    void forgetJoint(WobboJoint* joint) override;

protected:
    bool isStickySurface(const Collider& other) const override;
    void uncoveredContact() override;
    void jointCreated(WobboJoint& joint, const WobboContact& contact) override;
};

class newSticky final : public Component {
public:
    Vec2 direction;   // only its direction is used
    float force = 0;  // acceleration along direction (units/s^2) for a body inside
    std::vector<Ref<WobboBody>> bodys;  // the bodies inside the zone now

    void describe(Describer& d) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void fixedUpdate() override;
};

}  // namespace slime
