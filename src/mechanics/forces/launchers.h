#pragma once
// Launchers and jump boosters: level objects that change how the slime moves or how many jumps it
// has. Each reacts to a collider tagged "Player" entering its trigger area.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/forces/hideable.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Collider;
class Template;
class jump;

// Kicks the slime along a fixed direction with a force scaled by its mass (one physics step).
class trampoline final : public Component {
public:
    Vec2 dirction;      // kick direction (normalised at start into mdirction)
    float force = 0;    // the kick: velocity change force x step per point mass
    Vec2 mdirction;

    void describe(Describer& d) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

// Gives the slime the velocity `v` (only along v when changeXY is off: the motion across v is
// kept), holds its gravity off for `t` seconds and gives a slime without jumps one.
class jumpPlatform final : public Component {
public:
    Vec2 v;
    float t = 0;
    bool changeXY = false;
    Vec2 ve;  // the velocity given last

    void describe(Describer& d) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
};

// The arrow of a jump pad, on a child of it: turned to the pad's throw velocity `v`, so that a
// player sees where the pad throws. A pad with no v throws nowhere and shows no arrow.
class ThrowArrow final : public Component {
public:
    void start() override;
    void lateUpdate() override;

private:
    Ref<jumpPlatform> pad_;
};

// Sets the slime's jumps to 2; stays and can be used again at once.
class doubleJumpBox final : public Component {
public:
    void describe(Describer& d) override;
    void onTriggerEnter(Collider& other) override;
};

// Sets the slime's jumps to 1 (also from 2), then hides for waitTime seconds.
class doubleJumpBall final : public Component {
public:
    float waitTime = 0;
    bool disappear = false;  // hidden and not usable

    void describe(Describer& d) override;
    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    Sequence refill(Ref<jump> j);
    Hideable part_;
};

// Moves its object by v (units per second) every frame while `go` is set.
class launchObject final : public Component {
public:
    Vec3 v;
    bool go = false;

    void describe(Describer& d) override;
    void update() override;
};

// Launches copies of templates as its children on a timetable that repeats every loopTime seconds:
// at each time of lanchTime the template of the same index (the first one where there is none).
// At most one launch per frame, so a long frame that passes two times launches the second on the
// next frame.
class loopLaunch final : public Component {
public:
    float loopTime = 1;               // period, seconds (above 0)
    std::vector<float> lanchTime;     // launch times within the period, ascending
    std::vector<std::string> lanchObject;  // template paths ("prefabs/forces/spike_ball")
    float nowTime = 0;
    std::int32_t index = 0;           // next launch of the period

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    void launch(size_t i);
    std::vector<std::shared_ptr<Template>> templates_;  // by index of lanchObject; null: not loadable
};

}  // namespace slime
