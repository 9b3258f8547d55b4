/*
 * Turns component events and calls into voices on the scene's AudioMixer. The main clip has one
 * handle, voice_, and extra sounds have entries in oneShots_; AudioSystem uses both every frame to
 * push current settings and drop finished one-shots. The mixer is looked up on each call, so
 * without an audio system playback calls do nothing and queries report silence.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene.h"

namespace slime {

SLIME_REGISTER_COMPONENT(AudioSource);

void AudioSource::describe(Describer& d) {
    d.field("clip", clip);
    d.field("volume", volume);
    d.field("pitch", pitch);
    d.field("mute", mute);
    d.field("loop", loop);
    d.field("playOnAwake", playOnAwake);
    d.method("play", &AudioSource::play);
    d.method("stop", &AudioSource::stop);
    d.method("setMute", &AudioSource::setMute);
}

AudioMixer* AudioSource::mixer() const {
    auto* s = scene().findSystem<AudioSystem>();
    return s ? &s->mixer() : nullptr;
}

VoiceSettings AudioSource::settings(float volumeScale) const {
    VoiceSettings v;
    v.volume = volume * volumeScale;
    v.pitch = pitch;
    v.muted = mute;
    v.loop = loop;
    return v;
}

void AudioSource::awake() { scene().system<AudioSystem>().add(*this); }

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    stop();
    // The system holds raw pointers to its sources, so this one has to leave the list before its
    // memory goes.
    if (auto* s = scene().findSystem<AudioSystem>()) s->remove(*this);
}

void AudioSource::play() {
    AudioMixer* m = mixer();
    if (!m) return;
    // Stopping first keeps a restart from leaving the old voice without a handle; it also means
    // that play() with an empty clip silences the main voice.
    m->stop(voice_);
    voice_ = {};
    if (!clip) return;
    voice_ = m->start(clip.shared(), settings());
}

void AudioSource::stop() {
    AudioMixer* m = mixer();
    if (!m) return;
    m->stop(voice_);
    voice_ = {};
    for (auto& o : oneShots_) m->stop(o.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = mixer();
    return m && m->isPlaying(voice_);
}

float AudioSource::time() const {
    AudioMixer* m = mixer();
    return m ? float(m->clipTime(voice_)) : 0.f;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioMixer* m = mixer();
    if (!m || !oneShot) return;
    VoiceSettings s = settings(volumeScale);
    // A looping one-shot would not end by itself, so the source's loop flag is overridden here and
    // again on each frame's update.
    s.loop = false;
    VoiceId id = m->start(oneShot, s);
    // The scale is stored because the system recomputes the volume each frame: source volume 0.5
    // with scale 0.4 gives 0.2, and raising the source to 1 gives 0.4.
    if (id.valid()) oneShots_.push_back({id, volumeScale});
}

}  // namespace slime
