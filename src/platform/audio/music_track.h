#pragma once
// The game's music source follows the scene: a SceneMusic placed anywhere (a level places one for
// its group's tune) swaps the clip of every MusicTrack source while it is enabled; the most
// recently enabled one wins, and the source's own clip comes back when none is left. A source that
// was playing starts the new tune from its beginning; a stopped or muted one stays as it was.
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/resources.h"

namespace slime {

class SceneMusic final : public Component {
public:
    Asset<AudioClip> clip;

    void describe(Describer& d) override;
    void onEnable() override;
    void onDisable() override;

    // The clip music sources play now: the latest enabled SceneMusic's, or null for their own.
    static const Asset<AudioClip>* current();
};

class MusicTrack final : public Component {
public:
    void start() override;
    void update() override;

private:
    Asset<AudioClip> own_;
    bool started_ = false;
};

}  // namespace slime
