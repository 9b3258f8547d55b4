/*
 * A button is an object held near a target by a spring; pushing it far enough from the target
 * fires its event, freezes it and greys it out. A moving platform listens to that event, travels
 * out and back, and then hands the button back, which becomes pressable again once the spring has
 * returned it. The button takes its target from the spring joint on the same object, so both
 * measure against the same point. Separately, a relay turns a UI click into a call of a named
 * operation on another component, after checking that the component lists it. The spring joints do
 * their work in fixedUpdate.
 */
#include "mechanics/platforms/buttons.h"

#include <variant>

#include "mechanics/forces/force_zones.h"
#include "mechanics/platforms/friction_share.h"
#include "physics/wobbo_body.h"
#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/render/renderer.h"
#include "platform/time/ease.h"
#include "platform/time/tween.h"
#include "platform/ui/button.h"

namespace slime {

SLIME_REGISTER_COMPONENT(button);
SLIME_REGISTER_COMPONENT(buttonMoveObject);
SLIME_REGISTER_COMPONENT(upDownButton);
SLIME_REGISTER_COMPONENT(buttonInvokeMethod);
SLIME_REGISTER_COMPONENT(rigidBodySpringJoint);
SLIME_REGISTER_COMPONENT(wobboBodySpringJoint);

namespace {
constexpr Color kPressedGrey{0.5f, 0.5f, 0.5f, 1};
constexpr float kMovingShare = 0.8f;   // the platform drags the slime hard while it moves
constexpr float kRestingShare = 0.02f;  // and hardly while it rests
constexpr float kRestDistance = 0.05f;  // within this the spring only settles the body
constexpr float kSettleSpeed = 0.2f;    // a body slower than this near the target is stopped

// Whether a component lists an operation of that name for level data, taking no argument.
class OperationFinder final : public PassiveDescriber {
public:
    // Only a reference to the name is kept, so the string must outlive the finder.
    explicit OperationFinder(const std::string& name) : name_(name) {}
    bool found = false;
    bool takesArgument = false;
    void methodSlot(const MethodSlot& m) override {
        // The first operation of that name decides; later ones are not looked at.
        if (found || name_ != m.name) return;
        found = true;
        takesArgument = !std::holds_alternative<std::monostate>(m.argumentKind);
    }

private:
    const std::string& name_;
};

}  // namespace

// ---- button ----

void button::describe(Describer& d) {
    d.field("triDis", triDis, FieldCheck::positive());
    d.field("interactiveColor", interactiveColor);
    d.field("buttonOn", buttonOn);
    d.field("mState", mState, {"interactivie", "anInteractive", "anToIn"});
    d.method("setState", &button::setStateNumber);
}

void button::start() {
    springJoint = getComponent<rigidBodySpringJoint>();
    rig = getComponent<RigidBody2D>();
    r = getComponent<Renderer>();
    if (springJoint)
        target = springJoint->target;
    else
        log::warning(gameObject().path() + ": button has no rigidBodySpringJoint; it can never be pressed");
    // The distance for becoming ready again is much smaller than the one for a press: with triDis
    // 0.3, a press needs more than 0.3 and readiness less than 0.1. The gap keeps a button on its
    // way back from firing again at once. It is worked out here only, so a later change of triDis
    // does not move it.
    triDis3 = triDis / 3;
}

void button::setStateNumber(std::int32_t s) {
    // The range is checked before the cast, so setState only receives one of the three states from
    // here; a wrong number leaves the button as it is.
    if (s < 0 || s > 2) {
        log::warning(gameObject().path() + ": button state " + std::to_string(s) + " is not 0, 1 or 2");
        return;
    }
    setState(buttonState(s));
}

void button::setState(buttonState s) {
    // interactivie has the spring on, its own colour and a dynamic body. anInteractive has the
    // spring off, grey and a static body, so the button stays where it was pressed. anToIn has the
    // spring on and a dynamic body but is still grey, while the button travels back.
    const bool springOn = s != buttonState::anInteractive;
    if (springJoint) springJoint->setEnabled(springOn);
    if (r) r->material().color = s == buttonState::interactivie ? interactiveColor : kPressedGrey;
    if (rig) rig->setBodyType(s == buttonState::anInteractive ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic);
    mState = s;
}

void button::update() {
    if (!target) return;
    const float distance = Vec3::distance(transform().position(), target->transform().position());
    if (mState == buttonState::interactivie && distance > triDis) {
        // Listeners run while the state is still interactivie, and the setState below overwrites
        // any state they set at once. A listener that wants to free the button has to do so later,
        // as move does at its end.
        buttonOn.invoke();
        log::info("buttonOn");
        setState(buttonState::anInteractive);
    } else if (mState == buttonState::anToIn && distance < triDis3) {
        setState(buttonState::interactivie);
    }
}

// ---- buttonMoveObject ----

void buttonMoveObject::describe(Describer& d) {
    d.field("moveXY", moveXY);
    d.field("duration", duration, FieldCheck::atLeast(0));
    d.field("waitTime", waitTime, FieldCheck::atLeast(0));
    d.field("button", button);
    d.method("go", &buttonMoveObject::go);
    d.method("change", &buttonMoveObject::change);
}

void buttonMoveObject::start() {
    fri = findFrictionShare(gameObject());
    if (!button) {
        // A lift prefab is completed by its placement; on its own it just stands there.
        log::info(gameObject().path() + ": buttonMoveObject has no button to listen to");
        return;
    }
    // The listener holds a reference that becomes empty when the platform is destroyed, so a
    // button that outlives it calls nothing.
    Ref<buttonMoveObject> self(this);
    button->buttonOn.addListener([self] {
        if (self) self->go();
    });
}

// Presses do not overlap a run, because the button stays in anInteractive until move hands it
// back.
void buttonMoveObject::go() { startSequence(move()); }

// Jumps by moveXY without a tween and turns moveXY round, so the next call goes back: from x = 2
// with moveXY.x = 3 it goes to 5, then to 2 again.
void buttonMoveObject::change() {
    const Vec3 p = transform().position();
    transform().setPosition({p.x + moveXY.x, p.y + moveXY.y, p.z});
    moveXY = -moveXY;
}

Sequence buttonMoveObject::move() {
    // From y = 1 with moveXY = (0, 4), the first leg ends at 5 and flips moveXY to (0, -4); the
    // second ends at 1 and flips it back to (0, 4). After two flips the next run starts exactly
    // like this one.
    for (int leg = 0; leg < 2; ++leg) {
        setFrictionShare(fri.get(), kMovingShare);
        const Vec3 p = transform().position();
        tween::move(transform(), {p.x + moveXY.x, p.y + moveXY.y, p.z}, duration).setEase(Ease::InOutSine);
        // The tween runs by itself, so this wait keeps the sequence in step with it. The next leg
        // starts from the position read after the wait, not from a stored one.
        co_await wait(duration);
        moveXY = -moveXY;
        setFrictionShare(fri.get(), kRestingShare);
        // The pause is made only at the far end; after the return leg the button is freed without
        // delay.
        if (leg == 0) co_await wait(waitTime);
    }
    // anToIn and not interactivie, since the button still lies where it was pressed and would
    // count as pressed again at once. The full qualification is needed because the field button
    // hides the class name.
    if (button) button->setState(slime::button::buttonState::anToIn);
}

// ---- upDownButton ----

void upDownButton::describe(Describer& d) {
    d.field("y", y);
    d.field("ani", ani);
}

void upDownButton::update() {
    // The flag is true at or above the height y and false below it. It follows the position every
    // frame, so no event is needed to reset it.
    if (ani) ani->SetBool("down", transform().position().y >= y);
}

// ---- buttonInvokeMethod ----

void buttonInvokeMethod::describe(Describer& d) {
    d.field("obj", obj);
    // "type" names the component itself in level data, so the type to call is given as "component",
    // as in the listeners of event lists.
    d.field("component", type);
    d.field("method", method);
    d.field("find", find);
    // With find, the name may be given alone: the relay then waits for an object of that name (a
    // level object, built after the interface that drives it).
    d.field("name", name);
    d.method("invokeMethod", &buttonInvokeMethod::invokeMethod);
}

void buttonInvokeMethod::resolve() {
    c = obj ? componentOfType(*obj, type) : nullptr;
    // Cleared first, so that any early exit or warning below leaves the relay doing nothing on a
    // click.
    callable_ = false;
    if (!c) return;
    OperationFinder finder(method);
    // The component's own describe lists its operations, so only those it registers with method()
    // can be reached from level data.
    c->describe(finder);
    const std::string where = gameObject().path() + ": buttonInvokeMethod: ";
    if (!finder.found)
        log::warning(where + "'" + type + "' has no operation '" + method + "' that levels may call");
    else if (finder.takesArgument)
        log::warning(where + "'" + type + "." + method + "' needs an argument, which a click cannot give");
    else
        callable_ = true;
}

void buttonInvokeMethod::start() {
    const std::string where = gameObject().path() + ": buttonInvokeMethod: ";
    bu = getComponent<Button>();
    if (!bu) log::warning(where + "no Button on the object to be clicked");
    if (!ComponentRegistry::has(type)) log::warning(where + "'" + type + "' is no component type");
    resolve();
    if (obj) {
        // The name outlives the object: if obj is destroyed later, update can look for a new
        // object of the same name.
        if (find) name = obj->name();
        if (!c) log::warning(where + "'" + obj->path() + "' has no '" + type + "'");
    } else if (!find || name.empty()) {
        log::warning(where + "no obj to call (and no name to find one by)");
    }
    if (bu) {
        Ref<buttonInvokeMethod> self(this);
        bu->onClick.addListener([self] {
            if (self) self->invokeMethod();
        });
    }
}

void buttonInvokeMethod::invokeMethod() {
    // callable_ records only the check made in resolve; c is tested as well because the component
    // may have been destroyed since.
    if (!callable_ || !c) return;
    invokeMethodByName(*c, method, {});
    log::info("invoke");
}

void buttonInvokeMethod::update() {
    // The scene is searched only while there is no live obj, and the search is repeated each frame
    // until one turns up. resolve must follow, since c and callable_ still belong to the earlier
    // state.
    if (!find || obj || name.empty()) return;
    obj = scene().find(name);
    if (obj) resolve();
}

// ---- rigidBodySpringJoint ----

void rigidBodySpringJoint::describe(Describer& describer) {
    describer.field("target", target);
    describer.field("k", k);
    describer.field("c", c);
    describer.field("dis", dis, FieldCheck::atLeast(0));
}

void rigidBodySpringJoint::start() {
    mBody = getComponent<RigidBody2D>();
    if (!mBody) log::warning(gameObject().path() + ": rigidBodySpringJoint has no RigidBody2D to pull");
    if (!target) log::warning(gameObject().path() + ": rigidBodySpringJoint has no target");
}

void rigidBodySpringJoint::fixedUpdate() {
    if (!mBody || !target) return;
    const Vec2 own = transform().position().xy();
    const Vec2 to = target->transform().position().xy();
    d = Vec2::distance(own, to);
    // Outside the rest distance the spring and damping act; inside it no force is given, so the
    // body does not keep trembling about the target.
    if (d >= kRestDistance) {
        const float step = Time::fixedDeltaTime(), m = mBody->mass();
        // The mass factor makes the acceleration the same for all bodies. With k = 500, step 0.02,
        // mass 2 and an offset of 0.1, the force is 0.1 * 500 * 0.02 * 2 = 2.
        mBody->addForce((to - own) * (k * step * m));
        mBody->addForce(mBody->velocity() * (-c * step * m));
        // dis works as a leash on the position; the velocity is not touched. With the target at
        // (0, 0), the body at (0, 2) and dis 0.5, the unit vector is (0, -1) and back is (0, 0.5).
        // A dis of 0 puts the body right on the target.
        if (dis < d) {
            const Vec2 back = to - (to - own).normalized() * dis;
            const Vec3 p = transform().position();
            transform().setPosition({back.x, back.y, p.z});
        }
        return;
    }
    const float speed = mBody->velocity().magnitude();
    // A faster body is left to swing through the target; a body already at rest is not written to
    // again.
    if (speed < kSettleSpeed && speed > 0) mBody->setVelocity({0, 0});
}

// ---- wobboBodySpringJoint ----

void wobboBodySpringJoint::describe(Describer& d) {
    d.field("target", target);
    d.field("k", k);
    d.field("c", c);
}

void wobboBodySpringJoint::start() {
    mBody = getComponent<WobboBody>();
    if (!mBody) log::warning(gameObject().path() + ": wobboBodySpringJoint has no soft body to pull");
    if (!target) log::warning(gameObject().path() + ": wobboBodySpringJoint has no target");
}

void wobboBodySpringJoint::fixedUpdate() {
    if (!mBody || !target) return;
    const float step = Time::fixedDeltaTime();
    const Vec2 own = transform().position().xy();
    const Vec2 to = target->transform().position().xy();
    // No mass is multiplied in here, so a heavier soft body follows more slowly. With k = 100,
    // step 0.02 and an offset of 1.5, each point mass gets a force of 3. There is no rest distance
    // and no leash: the pull fades to zero as the offset does.
    mBody->AddForce((to - own) * (k * step), false);
    mBody->AddForce(mBody->velocity * (-c * step), false);
}

}  // namespace slime
