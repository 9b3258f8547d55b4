#pragma once
// The scene's sound: owns the mixer, keeps every audio source's settings on its voices, and, when
// no sound device exists, moves the mixer on the frame clock (real frame time, unscaled).
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/scene.h"

namespace slime {

class AudioSource;

class AudioSystem final : public SceneSystem {
public:
    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;

    int order() const override { return 900; }
    void frameUpdate() override;
    void componentDestroyed(Component& c) override;

    AudioMixer& mixer() { return mixer_; }
    // True when the sound device plays this scene; false when playback is only tracked.
    bool audible() const { return audible_; }

    void add(AudioSource& s);
    void remove(AudioSource& s);

private:
    AudioMixer mixer_;
    std::vector<AudioSource*> sources_;
    bool audible_ = false;
};

}  // namespace slime
