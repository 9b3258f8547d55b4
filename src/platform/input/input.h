#pragma once
// The pointer as game code reads it: mouse and touch merged into one pointer. The first press
// (mouse button, finger, or replayed press) takes the pointer; other fingers are ignored until
// it is released. Positions are screen pixels from the bottom-left corner with y up.
//
// State changes once per frame, in the input phase (InputSystem): pointerDown() / pointerUp()
// are true during the frame in which the press / release arrived (a tap within one frame makes
// both true and leaves pointerHeld() false).
#include <vector>

#include "platform/core/math.h"
#include "platform/input/pointer_event.h"

namespace slime {

class Input {
public:
    static bool pointerDown() { return down_; }
    static bool pointerHeld() { return held_; }
    static bool pointerUp() { return up_; }
    // Last known position (z is 0), also while nothing is pressed (the mouse hovering).
    static Vec3 pointerPosition() { return Vec3(position_); }
    // Every raw pointer event of this frame in arrival order, other fingers included (the UI
    // layer dispatches these to widgets).
    static const std::vector<PointerEvent>& events() { return frameEvents_; }

    // Developer keys (SDL key codes) pressed this frame: F3 toggles debug drawing, F11 fullscreen.
    static bool keyPressed(int sdlKeycode);

    // Producer side (front end, replay, tests): events wait until the next input phase.
    static void queue(const PointerEvent& e) { pending_.push_back(e); }
    static void queueKey(int sdlKeycode) { pendingKeys_.push_back(sdlKeycode); }
    // The window lost the focus or the app went to the background: at the next input phase, after
    // what is queued, the press ends as if the finger were lifted where the pointer was last seen
    // (else nobody would ever see the release and the game would stay in its aiming state).
    // A replayed press is left alone.
    static void queueRelease() { releasePending_ = true; }
    // Starts a frame: forgets the last frame's events and applies what was queued.
    static void beginFrame();
    // Back to nothing pressed, nothing queued (a new run, a test).
    static void reset();

private:
    static void apply(const PointerEvent& e);
    static inline bool down_ = false, held_ = false, up_ = false;
    static inline Vec2 position_{};
    static inline long long owner_ = PointerEvent::kMouse;
    static inline std::vector<PointerEvent> pending_, frameEvents_;
    static inline std::vector<int> pendingKeys_, frameKeys_;
    static inline bool releasePending_ = false;
};

}  // namespace slime
