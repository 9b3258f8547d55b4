#pragma once
// Push buttons and the springs that drive them. A button is a 2D rigid body held at its rest point
// by a rigidBodySpringJoint; shoved farther than triDis it fires buttonOn once, freezes grey, and
// becomes pressable again only after something sets it returning and the spring has brought it
// back within a third of that distance. The button platform travels out and back once per press
// and re-arms its button. buttonInvokeMethod lets an interface button call an operation of a level
// object, chosen from the operations that object's type lists for level data (never anything else).
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace slime {

class Animator;
class Button;
class Renderer;
class RigidBody2D;
class WobboBody;
class moveObjectFriction;
class rigidBodySpringJoint;

class button : public Component {
public:
    enum class buttonState : std::int32_t { interactivie = 0, anInteractive = 1, anToIn = 2 };

    float triDis = 1;           // press distance from the spring's target
    Color interactiveColor = Color::white();
    EventList<> buttonOn;       // once per press
    buttonState mState = buttonState::interactivie;
    float triDis3 = 0;
    Ref<rigidBodySpringJoint> springJoint;
    Ref<SceneObject> target;
    Ref<Renderer> r;
    Ref<RigidBody2D> rig;

    buttonState state() const { return mState; }
    // Applies the state's spring, colour and body type.
    void setState(buttonState s);
    // The same for level event lists: 0 pressable, 1 pressed, 2 returning.
    void setStateNumber(std::int32_t s);

    void describe(Describer& d) override;
    void start() override;
    void update() override;
};

// A platform that travels moveXY out and back once each time its button fires, dragging the slime
// hard while it moves (friction share 0.8) and hardly while it rests (0.02), then re-arms the button.
class buttonMoveObject : public Component {
public:
    Vec2 moveXY;
    float duration = 1;  // seconds per leg
    float waitTime = 1;  // seconds at the far end
    Ref<slime::button> button;
    Ref<moveObjectFriction> fri;  // the friction part on the lift or its carry area, if any

    void go();
    // Jumps by moveXY at once and turns it round.
    void change();

    void describe(Describer& d) override;
    void start() override;

private:
    Sequence move();
};

// Sets its animator's bool "down" while the object is at or above height y.
class upDownButton : public Component {
public:
    float y = 0;
    Ref<Animator> ani;

    void describe(Describer& d) override;
    void update() override;
};

// Calls `method` of the `type` component on `obj` when the interface button on this object is
// clicked. Only operations that the type lists for level data can be named; a name that is not
// one of them is refused with a message when the level starts. With `find`, an `obj` that is
// destroyed is looked up again by its name (the slime is replaced on every respawn); with `find`
// and a `name` but no `obj`, the first object of that name to appear is taken.
class buttonInvokeMethod : public Component {
public:
    Ref<SceneObject> obj;
    std::string type;
    std::string method;
    bool find = false;
    Ref<Button> bu;
    Ref<Component> c;
    std::string name;

    void invokeMethod();

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    void resolve();
    bool callable_ = false;
};

// Pulls its rigid body towards `target` like a damped spring, never letting it farther than `dis`.
class rigidBodySpringJoint : public Component {
public:
    Ref<SceneObject> target;
    float k = 10;   // stiffness, 1/s^2
    float c = 1;    // damping, 1/s
    float dis = 1;  // greatest distance from the target
    Ref<RigidBody2D> mBody;
    float d = 0;    // distance to the target in the last step

    void describe(Describer& describer) override;
    void start() override;
    void fixedUpdate() override;
};

// Pulls its soft body towards `target` like a damped spring (no mass scaling, no limit).
class wobboBodySpringJoint : public Component {
public:
    Ref<SceneObject> target;
    float k = 10;
    float c = 1;
    Ref<WobboBody> mBody;

    void describe(Describer& d) override;
    void start() override;
    void fixedUpdate() override;
};

}  // namespace slime
