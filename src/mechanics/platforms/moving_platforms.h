#pragma once
// Level geometry that moves on its own or when touched: shuttles, touch-started movers, path
// followers, spinners, the seesaw, one-way platforms and the flip block. They only move their
// colliders or switch them on and off; the slime collides with them like with any other geometry.
// A moving platform that is to carry the slime carries a tVelocity (the collision response then
// sees how fast its surface moves) and, for a stronger drag, a moveObjectFriction.
#include <vector>

#include "mechanics/touch_object.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/time/ease.h"
#include "platform/time/tween.h"

namespace slime {

class Animator;
class Collider;
class WobboBody;
class moveObjectFriction;

// Shuttles between its start and start + moveXY: a leg of `duration` seconds (in-out sine), a
// pause of `waitTime`, the next leg back, for as long as the object exists. Each phase sets the
// friction share of its moveObjectFriction: by default 0 in both, so that part never drags the
// slime; a shuttle meant to carry the slime takes the button platform's 0.8 while moving and 0.02
// while resting. The collision response carries a slime on any platform with a tVelocity.
class autoMoveObject : public Component {
public:
    Vec2 moveXY;          // offset of one leg
    float startWait = 0;  // seconds before the first leg
    float duration = 1;   // seconds per leg, above 0
    float waitTime = 0;   // pause at each end
    float movingShare = 0;   // friction share during a leg
    float restingShare = 0;  // friction share during a pause
    Ref<moveObjectFriction> fri;  // the friction part on the platform or its carry area, if any

    // Jumps by moveXY at once (z unchanged) and turns moveXY round.
    void change();

    void describe(Describer& d) override;
    void start() override;

private:
    Sequence shuttle();
};

// Moves one leg of moveXY each time the slime touches it, the next leg back. Touches during a leg
// are ignored: the soft body reports a touch on every physics step it rests on the platform, which
// would otherwise restart the move each step.
class touchMoveObject : public touchObject {
public:
    Vec2 moveXY;
    float duration = 1;  // seconds per leg, above 0
    Ease mEase = Ease::InOutSine;
    bool listen = true;  // false while a leg runs

    void change();
    void doSomethingEnter(Collider& collision) override;

    void describe(Describer& d) override;

private:
    Sequence moveEnd();
};

// Follows its waypoints forever at `speed` units per second, looping with `loopType`.
class moveByPath : public Component {
public:
    std::vector<Vec3> path;  // world waypoints
    float speed = 1;         // units per second, above 0
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    float duration = 0;      // seconds of one loop, from the path when the object starts

    // Authoring aid: appends the object's world position to the path (logging the waypoints so far).
    void addPoint();

    void describe(Describer& d) override;
    void start() override;

private:
    TweenHandle tween_;
};

// Spins about its own position at rotateSpeed degrees per second (negative: clockwise).
class rotate : public Component {
public:
    float rotateSpeed = 0;

    void describe(Describer& d) override;
    void update() override;
};

// Tilts under the slime, towards the side it sits on, faster the harder it lands, up to
// rotateAngle degrees from its start; it keeps its tilt when the slime leaves.
class seesaw : public Component {
public:
    float rotateAngle = 20;  // largest tilt, degrees
    float mul = 0;           // how much the slime's vertical speed adds to the tilt rate
    float mass = 1;          // inertia: larger turns slower, above 0
    float k = 0, c = 0;      // kept for level data; nothing reads them
    Ref<SceneObject> player;
    Ref<WobboBody> j;
    float l = 0;             // slime x - seesaw x, world
    float angle = 0;         // tilt step of this frame, degrees
    float q = 0;             // rotation when it started, degrees

    void calculate();
    // Turns by `angle`, and back again when that would tilt it past rotateAngle.
    void rotate();

    void describe(Describer& d) override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// Lets things pass up from below: its collider is off while `col` is wholly below it and on once
// `col` is wholly above, unchanged in between. Without a `col` set in the level it watches the
// slime being played.
class oneWayPlatform : public Component {
public:
    Ref<Collider> col;
    Ref<Collider> mCol;

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    Collider* watched() const;
};

// A block that plays its animator state "flip" when the slime enters it.
class flip : public Component {
public:
    Ref<Animator> ani;

    // Animator bool "play" = false (from the flip animation's events or a level event list).
    void dontPlay();

    void describe(Describer& d) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

// The dotted track of a moving platform, on a child of it: shows where the platform travels (its
// shuttle, touch or button leg of moveXY) and stays put in the world while the platform moves.
class TravelRail : public Component {
public:
    void start() override;
    void lateUpdate() override;

private:
    Vec3 from_, to_;  // the leg's ends in the world, where the platform's centre travels
    bool placed_ = false;
};

}  // namespace slime
