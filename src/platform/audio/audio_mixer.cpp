/*
 * Starts, moves and mixes the voices of a game. A voice enters the slot map in start(), then
 * either mix() or advance() moves its cursor until the clip runs out or a stop clears `playing`.
 * Its slot stays occupied until the next start() with a non-empty clip sweeps it out. The public
 * calls after construction take mutex_ themselves, while the private helpers expect it to be held
 * already.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace slime {

AudioMixer::AudioMixer() { voices_.reserve(kMaxVoices); }

// An ended voice still in its slot counts as absent, so a handle gives the same answers before and
// after the slot is freed. It must not lock: its callers hold mutex_, which is not recursive.
AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    Voice* v = voices_.get(id);
    return v && v->playing ? v : nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const { return const_cast<AudioMixer*>(this)->find(id); }

VoiceId AudioMixer::start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->frameCount() == 0) return {};
    std::lock_guard lock(mutex_);
    // Sweeping before the size check keeps ended voices from using up the limit.
    freeEnded();
    if (voices_.size() >= size_t(kMaxVoices)) return {};
    Voice v;
    v.clip = std::move(clip);
    v.settings = settings;
    // A negative pitch would drive the cursor below 0, where mix() could not index the samples.
    // Pitch 0 holds the cursor still, so such a voice lasts until it is stopped.
    v.settings.pitch = std::max(0.f, settings.pitch);
    v.playing = true;
    return voices_.insert(std::move(v));
}

void AudioMixer::freeEnded() {
    // Old clips are released here, on the game thread.
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (!it->playing) voices_.erase(it.handle());
}

void AudioMixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->playing = false;
}

void AudioMixer::update(VoiceId id, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->settings = settings;
        v->settings.pitch = std::max(0.f, settings.pitch);
    }
}

bool AudioMixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

double AudioMixer::clipTime(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v ? v->cursor / AudioClip::kSampleRate : 0.0;
}

int AudioMixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

void AudioMixer::stopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.playing = false;
}

void AudioMixer::skip(Voice& v, double frames) {
    const double length = double(v.clip->frameCount());
    v.cursor += frames * v.settings.pitch;
    if (v.cursor < length) return;
    // fmod also covers a move over several loops: in a 100-frame clip, 90 + 230 = 320 lands on 20.
    if (v.settings.loop)
        v.cursor = std::fmod(v.cursor, length);
    else
        v.playing = false;
}

void AudioMixer::advance(double seconds) {
    if (seconds <= 0) return;
    std::lock_guard lock(mutex_);
    pendingFrames_ += seconds * AudioClip::kSampleRate;
    // The frame clock hands us float seconds; a thousandth of a frame of slack keeps 50 frames of
    // 0.02 s from counting as one output frame short of a second.
    const double frames = std::floor(pendingFrames_ + 1e-3);
    // At 1/144 s a call adds 306.25 frames: 306 are played and 0.25 stays. The slack can round up
    // past the pending amount, hence the floor at 0.
    pendingFrames_ = std::max(0.0, pendingFrames_ - frames);
    if (frames <= 0) return;
    for (Voice& v : voices_)
        if (v.playing) skip(v, frames);
}

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        if (v.settings.muted || v.settings.volume <= 0) {
            skip(v, frames);
            continue;
        }
        const float* s = v.clip->samples().data();
        const size_t n = v.clip->frameCount();
        const double length = double(n);
        const float gain = std::min(v.settings.volume, 1.f);
        const double step = v.settings.pitch;
        for (int f = 0; f < frames; ++f) {
            // In range because clips are never empty and each move wraps or ends a voice that
            // reaches `length`.
            const size_t i = size_t(v.cursor);
            const float frac = float(v.cursor - double(i));
            // The frame after the last one is the first (looping) or silence.
            const float next = i + 1 < n ? s[i + 1] : (v.settings.loop ? s[0] : 0.f);
            const float sample = (s[i] + (next - s[i]) * frac) * gain;
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
            v.cursor += step;
            if (v.cursor >= length) {
                if (!v.settings.loop) {
                    v.playing = false;
                    break;
                }
                v.cursor = std::fmod(v.cursor, length);
            }
        }
    }
    // Clamped only after all voices are summed, so opposite samples can still cancel: 0.8 + 0.7 -
    // 0.6 gives 0.9.
    for (int k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.f, 1.f);
}

}  // namespace slime
