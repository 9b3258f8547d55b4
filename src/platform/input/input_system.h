#pragma once
// The frame's input phase: replayed events due this frame join what the window delivered, then
// Input's state for the frame is formed.
#include <memory>

#include "platform/core/scene.h"
#include "platform/input/replay.h"
#include "platform/input/replay_recorder.h"

namespace slime {

class InputSystem final : public SceneSystem {
public:
    explicit InputSystem(Scene&) {}
    int order() const override { return -1000; }
    // Plays this replay from the current frame on (shared: it continues across scene loads).
    void setReplay(std::shared_ptr<Replay> replay) { replay_ = std::move(replay); }
    const std::shared_ptr<Replay>& replay() const { return replay_; }
    // Writes down the input of every frame from now on (shared across scene loads, as the replay).
    void setRecorder(std::shared_ptr<ReplayRecorder> recorder) { recorder_ = std::move(recorder); }
    void input() override;

private:
    std::shared_ptr<Replay> replay_;
    std::shared_ptr<ReplayRecorder> recorder_;
};

}  // namespace slime
