#pragma once
// The frame's input phase: replayed events due this frame join what the window delivered, then
// Input's state for the frame is formed.
#include <memory>

#include "platform/core/scene.h"
#include "platform/input/replay.h"

namespace slime {

class InputSystem final : public SceneSystem {
public:
    explicit InputSystem(Scene&) {}
    int order() const override { return -1000; }
    // Plays this replay from the current frame on (shared: it continues across scene loads).
    void setReplay(std::shared_ptr<Replay> replay) { replay_ = std::move(replay); }
    const std::shared_ptr<Replay>& replay() const { return replay_; }
    void input() override;

private:
    std::shared_ptr<Replay> replay_;
};

}  // namespace slime
