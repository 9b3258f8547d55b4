#pragma once
// Touch input of play: one press-drag-release on the screen-covering input area is one launch.
// A press starts aiming (slow motion, the aim indicator at the press point); the release ends it
// (normal speed, the jump controller gets the press and release points, the indicator fades).
// Everything here is in screen pixels.
//
// Slow motion multiplies both the time scale and the fixed step by 0.3, so the physics keeps
// the same number of steps per real second. A second press while aiming and a release without a
// press are ignored, so the fixed step is scaled down once and back up once per gesture.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class directionGUI;

class playerInput : public Component {
public:
    static constexpr float kAimTimeScale = 0.3f;

    static inline Ref<playerInput> instance;

    bool buttonDown = false;         // between an accepted press and its release
    Ref<directionGUI> directionUI;   // the aim indicator (scene)
    Vec3 downXY;                     // pointer at the accepted press, screen pixels
    Vec3 upXY;                       // pointer at the release

    // Bound to the press and release events of the input area.
    void down();
    void up();
    // While blocked (the tutorial is open) presses are ignored; a drag under way is dropped
    // without a jump, and time is left to whoever blocked the input.
    void setBlocked(bool on);
    bool blocked() const { return blocked_; }

    void describe(Describer& d) override;
    void awake() override;
    // Gone while aiming (a scene change under the finger): normal speed comes back with it.
    void onDestroy() override;

private:
    bool blocked_ = false;
};

}  // namespace slime
