/*
 * Picks the clip for music sources by polling: enabled SceneMusic components register with
 * LatestEnabled, and each MusicTrack compares its source's clip with the current choice every
 * update. start() has to save the source's own clip first, because that is the fallback.
 */
#include "platform/audio/music_track.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/latest_enabled.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SceneMusic);
SLIME_REGISTER_COMPONENT(MusicTrack);

void SceneMusic::describe(Describer& d) { d.field("clip", clip); }
void SceneMusic::onEnable() { LatestEnabled<SceneMusic>::add(this); }
void SceneMusic::onDisable() { LatestEnabled<SceneMusic>::remove(this); }

const Asset<AudioClip>* SceneMusic::current() {
    // A SceneMusic without a clip is passed over, so an earlier enabled one that has a clip still
    // wins.
    SceneMusic* m = LatestEnabled<SceneMusic>::latest([](SceneMusic& c) { return bool(c.clip); });
    return m ? &m->clip : nullptr;
}

void MusicTrack::start() {
    if (AudioSource* source = getComponent<AudioSource>()) {
        own_.set(source->clip.shared(), source->clip.path());
        started_ = true;
    }
}

void MusicTrack::update() {
    AudioSource* source = getComponent<AudioSource>();
    if (!source || !started_) return;
    const Asset<AudioClip>* wanted = SceneMusic::current();
    if (!wanted) wanted = &own_;
    // When the wanted clip is already set, the tune plays on without a restart.
    if (source->clip.get() == wanted->get()) return;
    const bool playing = source->isPlaying();
    source->clip.set(wanted->shared(), wanted->path());
    if (playing) source->play();
}

}  // namespace slime
