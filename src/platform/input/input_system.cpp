/*
 * Queues due replay events first, lets Input apply the batch, then records exactly the events
 * applied.
 */
#include "platform/input/input_system.h"

#include "platform/input/input.h"
#include "platform/core/time.h"

namespace slime {

void InputSystem::input() {
    if (replay_) replay_->playUntil(Time::frameCount());
    Input::beginFrame();
    if (recorder_) recorder_->capture(Time::frameCount(), Input::events());
}

}  // namespace slime
