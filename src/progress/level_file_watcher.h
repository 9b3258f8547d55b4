#pragma once
// For level designers, in a window: when the file of the level being played (or of its coins) is
// saved, the level is built again from it in place, the slime back at the current checkpoint.
// A file that does not load keeps the running level; the reason goes to the log and on screen
// (`message` in `panel`) until a good save replaces it.
#include <filesystem>
#include <string>

#include "platform/core/component.h"

namespace slime {

class Text;

class levelFileWatcher : public Component {
public:
    // Set by the game in a window; headless runs (tests, replays, previews) never reload.
    static inline bool watch = false;

    float interval = 0.5f;       // real seconds between looks at the files
    Ref<SceneObject> panel;      // shown while the last save of the files did not load
    Ref<Text> message;           // the reason

    void describe(Describer& d) override;
    void start() override;
    void update() override;
    // Looks at the files now (update does, every `interval`).
    void check();

private:
    void show(const std::string& text);
    std::int32_t level_ = -1;
    std::filesystem::file_time_type levelTime_{}, coinTime_{};
    float sinceCheck_ = 0;
};

}  // namespace slime
