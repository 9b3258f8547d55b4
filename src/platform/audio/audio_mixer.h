#pragma once
// Plays clips on a fixed table of voices and mixes them to stereo float frames.
//
// A voice reads its clip with a cursor measured in clip frames; each output frame moves the cursor
// by pitch (clips and output share AudioClip::kSampleRate), so pitch 2 plays an octave up in half
// the time. Samples between two clip frames are linearly interpolated. A muted voice keeps moving
// and ends on time; it only contributes silence.
//
// The sound device thread calls mix(); without a device, advance() moves the cursors exactly as
// mix() would, without producing samples. Every call locks, so the game thread and the device thread
// may use one mixer. mix() never allocates or frees: voices that end keep their clip until the game
// thread reuses the slot.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/audio_clip.h"

namespace slime {

struct VoiceId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
};

struct VoiceSettings {
    float volume = 1;  // linear gain, 0..1
    float pitch = 1;   // playback speed factor, >= 0
    bool muted = false;
    bool loop = false;
};

class AudioMixer {
public:
    static constexpr int kMaxVoices = 64;

    // An empty id when the clip is empty or every voice is busy.
    VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
    void stop(VoiceId id);
    void update(VoiceId id, const VoiceSettings& settings);
    bool isPlaying(VoiceId id) const;
    // Seconds into the clip at pitch 1 (0 when the voice is not playing).
    double clipTime(VoiceId id) const;
    int playingCount() const;
    void stopAll();

    // Writes `frames` interleaved stereo frames (2 floats each), clipped to -1..1.
    void mix(float* out, int frames);
    // Moves every cursor as mixing `seconds` of output would (frames are counted exactly: fractions
    // of a frame carry over to the next call).
    void advance(double seconds);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double cursor = 0;  // clip frames
        VoiceSettings settings;
        uint32_t generation = 0;
        bool playing = false;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    // Moves one voice by `frames` output frames; ends it at the end of a non-looping clip.
    static void skip(Voice& v, double frames);

    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    double pendingFrames_ = 0;
};

}  // namespace slime
