/*
 * Opens the SDL output at most once and feeds it from the attached mixer. SDL calls the callback
 * on its own thread, which pulls frames from that mixer or writes silence. The mixer pointer is
 * shared between threads and changes only under the device lock. Attaching does nothing until a
 * device is open, so open() has to succeed first.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"

namespace slime {

AudioDevice& AudioDevice::instance() {
    static AudioDevice device;
    return device;
}

AudioDevice::~AudioDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioDevice::open() {
    if (device_ || forbidden_) return device_ != 0;
    // A failed attempt is final: later calls return false here without logging again.
    if (tried_) return false;
    tried_ = true;
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) {
        log::info("audio: no sound device (SDL_AUDIODRIVER=dummy); sounds play silently on the frame clock");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warning(std::string("audio: no sound system (") + SDL_GetError() + "); sounds play silently");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms per callback
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    // No "allowed changes": SDL converts to whatever the hardware wants, so the mixer has one format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        log::warning(std::string("audio: cannot open a sound device (") + SDL_GetError() + "); sounds play silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens devices paused; callbacks start here and give silence until a mixer is attached.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::attach(AudioMixer* mixer) {
    if (!device_) return;
    // SDL holds this lock while the callback runs, so no callback is midway through the old mixer
    // when the pointer changes.
    SDL_LockAudioDevice(device_);
    mixer_ = mixer;
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::detach(AudioMixer* mixer) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    // The comparison keeps a late detach of an old mixer from silencing its replacement. Once this
    // returns, the callback no longer uses the detached mixer.
    if (mixer_ == mixer) mixer_ = nullptr;
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    float* out = reinterpret_cast<float*>(stream);
    // A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = bytes / int(2 * sizeof(float));
    if (device->mixer_)
        device->mixer_->mix(out, frames);
    else
        std::memset(stream, 0, size_t(bytes));
}

}  // namespace slime
