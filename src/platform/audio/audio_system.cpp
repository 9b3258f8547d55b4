/*
 * Ties a scene's mixer to the sound device and keeps voices in step with their sources. The
 * constructor attaches the mixer only if the device opens; after that frameUpdate pushes current
 * settings to the voices each frame. Sources are held as raw pointers, so one must leave the list
 * before it dies, which componentDestroyed sees to.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"

namespace slime {

AudioSystem::AudioSystem(Scene&) {
    audible_ = AudioDevice::instance().open();
    if (audible_) AudioDevice::instance().attach(&mixer_);
}

AudioSystem::~AudioSystem() {
    if (audible_) AudioDevice::instance().detach(&mixer_);
}

void AudioSystem::add(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) { std::erase(sources_, &s); }

void AudioSystem::componentDestroyed(Component& c) {
    if (auto* s = dynamic_cast<AudioSource*>(&c)) remove(*s);
}

void AudioSystem::frameUpdate() {
    for (AudioSource* s : sources_) {
        if (s->voice_.valid()) mixer_.update(s->voice_, s->settings());
        // Finished one-shots go first, so the loop below touches only voices still playing.
        std::erase_if(s->oneShots_, [&](const AudioSource::OneShot& o) { return !mixer_.isPlaying(o.voice); });
        for (auto& o : s->oneShots_) {
            VoiceSettings v = s->settings(o.volumeScale);
            // A one-shot must end even when its source loops; otherwise it would keep playing and
            // never be erased above.
            v.loop = false;
            mixer_.update(o.voice, v);
        }
    }
    // Without a device nothing else moves the voices: this frame's real time passes for them.
    if (!audible_) mixer_.advance(Time::unscaledDeltaTime());
}

}  // namespace slime
