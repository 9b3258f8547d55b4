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
// thread starts the next voice, which frees every ended one.
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/audio_clip.h"
#include "platform/core/slot_map.h"

namespace slime {

// Goes stale when the voice ends and is freed; an empty id never plays.
using VoiceId = SlotHandle;

struct VoiceSettings {
    float volume = 1;  // linear gain, 0..1
    float pitch = 1;   // playback speed factor, >= 0
    bool muted = false;
    bool loop = false;
};

class AudioMixer {
public:
    static constexpr int kMaxVoices = 64;

    AudioMixer();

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
        bool playing = false;  // false: ended (perhaps on the device thread), not yet freed
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    // Moves one voice by `frames` output frames; ends it at the end of a non-looping clip.
    static void skip(Voice& v, double frames);
    void freeEnded();

    mutable std::mutex mutex_;
    SlotMap<Voice> voices_;  // room for kMaxVoices from the start
    double pendingFrames_ = 0;
};

}  // namespace slime
