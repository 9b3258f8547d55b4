// Where every scene test starts from: clocks and input at rest, a quiet log of its own, a landscape
// 1920x1080 screen and the game's gravity, whatever the test before it left behind.
#pragma once

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/screen.h"

namespace slime::test {

inline void startFresh() {
    Time::reset();
    Input::reset();
    log::setEcho(false);
    log::clearHistory();
    Screen::setSize(1920, 1080);
    PhysicsWorld2D::setGravity({0, -9.81f});
}

}  // namespace slime::test
