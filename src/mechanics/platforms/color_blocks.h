#pragma once
// Blocks that come and go. Colour blocks belong to numbered colour groups; a controller switches
// the group that is present on a fixed period and blinks the dashed outlines of every block before
// each switch. A block that comes back where the slime is stays passable and pushes the slime out
// of its place. Vanishing blocks crumble after the slime has stood on them long enough and come
// back two seconds later, once their place is free.
#include <cstdint>
#include <random>
#include <vector>

#include "mechanics/touch_object.h"
#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/math.h"

namespace slime {

class Animator;
class Collider;
class Renderer;
class WobboBody;

class changeColorEvent : public EventList<std::int32_t> {};

// Cycles through the colour groups: every `time` seconds the next group is presented
// (changeColor), with `flashTimes` outline blinks (dashedBoxFlash) `flashTime` apart per period,
// the last 0.1 s before the switch.
class colorDisappearBoxController : public Component {
public:
    std::int32_t index = 0;   // group presented next
    float time = 3;           // seconds between two switches
    float flashTime = 1;      // seconds between two blinks
    float flashTimes = 3;     // blinks per period
    std::vector<Color> colors;  // one per group; only the count is used here
    changeColorEvent changeColor;
    EventList<> dashedBoxFlash;

    // Authoring aid: blinks once a second or so, fitted to `time`.
    void calculateFlashtime();

    void describe(Describer& d) override;
    void start() override;

private:
    Sequence cycle();
    void advanceIndex();
};

class dashecBoxTrigger;

// One colour block: full size while its group is present, shrunk to nothing otherwise.
class colorDisappearBox : public Component {
public:
    Ref<colorDisappearBoxController> controller;
    Ref<dashecBoxTrigger> dashecBox;   // trigger area over the block's place
    Ref<Renderer> dashedBoxRenderer;   // dashed outline where the block can appear
    std::int32_t index = 0;            // the block's group
    Ref<Collider> c;
    Vec3 originalScsle{1, 1, 1};
    Color myColor;
    Color aphla{0, 0, 0, 0};

    void dashedBoxFlash();
    void appearOrDisappwear(std::int32_t i);
    // The solid block comes back (the slime has left its place).
    void colliderOn();

    void describe(Describer& d) override;
    void start() override;

private:
    Sequence blink();
    std::uint64_t playOutListener_ = 0;
    bool away_ = false;  // its group was last sent away
};

// The place of one colour block: knows whether the slime is inside and pushes it out on request.
class dashecBoxTrigger : public Component {
public:
    Ref<WobboBody> j;           // the slime while inside
    EventList<> playOutDashedBox;  // the slime left
    bool outing = false;        // push-out running
    std::int32_t i = 0;         // physics steps since the push-out began

    void outPlayer();

    void describe(Describer& d) override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    std::minstd_rand kicks_{20240u};  // the random kicks up and right; seeded so replays repeat
};

// A block that crumbles under the slime after `time` seconds of standing on it (the time drains
// away again while the slime is off it), lets the slime fall through for 2 s and comes back as
// soon as its place is free.
class touchDisappearObject : public touchObject {
public:
    Ref<Animator> dashedBox;    // outline animation, bool "stop"
    Ref<Collider> triCollider;  // where a touch counts
    float time = 1;
    bool on = false;
    bool inTri = false;
    float onTime = 0;
    Ref<Renderer> r;
    Ref<Collider> c;

    void doSomethingEnter(Collider& collision) override;
    void doSomethingStay(Collider& collision) override;
    void doSomethingExit(Collider& collision) override;

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    bool gone() const;
    void setOutlineStopped(bool stopped);
    void showRenderers(bool shown);
    Sequence crumble();
};

}  // namespace slime
