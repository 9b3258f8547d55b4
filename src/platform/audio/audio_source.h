#pragma once
// A sound player on a scene object. Settings are plain fields: a change of volume, pitch, mute or
// loop reaches a clip that is already playing at the end of the frame (the audio system copies them
// every frame), and play() always starts with the current values.
//
// Playback time runs on the frame clock's real time (unscaledDeltaTime), not on the scaled game
// time: slow motion and the pause do not slow sounds down. A clip of length L at pitch p plays for
// L / p seconds. A muted source plays on in silence: isPlaying() and the clip time are the same as
// if it were audible.
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"
#include "platform/core/resources.h"

namespace slime {

class AudioSource final : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // speed factor, >= 0
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;  // play whenever the source becomes active and enabled

    // Starts the clip from its beginning (restarts it when it already plays). Nothing without a clip.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // The clip started by play() is still sounding (one-shots do not count).
    bool isPlaying() const;
    // Plays another clip once on top of the main one, at volume × volumeScale, with this source's
    // pitch and mute.
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // Seconds into the main clip (at pitch 1), 0 when it does not play.
    float time() const;
    // For event lists in data (a sound switch): the same as writing the field.
    void setMute(bool m) { mute = m; }

    void describe(Describer& d) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    VoiceSettings settings(float volumeScale = 1) const;
    AudioMixer* mixer() const;
    VoiceId voice_;
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    std::vector<OneShot> oneShots_;
};

}  // namespace slime
