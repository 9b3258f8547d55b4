#pragma once
// The process's sound output: one SDL audio device (stereo float at AudioClip::kSampleRate) that
// plays the mixer attached to it. Without a device (SDL_AUDIODRIVER=dummy, headless runs, CI, or
// when opening fails) it stays silent and the scene's audio system moves the mixer itself, on the
// frame clock, so playback state behaves the same with or without sound.
namespace slime {

class AudioMixer;

class AudioDevice {
public:
    static AudioDevice& instance();
    ~AudioDevice();

    // Opens the device on first use; false when there is none (the reason is logged once).
    bool open();
    bool isOpen() const { return device_ != 0; }
    // Never opens a device in this process (tests: playback then follows the frame clock exactly).
    void forbid() { forbidden_ = true; }

    // The device plays this mixer until detached; nullptr plays silence.
    void attach(AudioMixer* mixer);
    void detach(AudioMixer* mixer);

private:
    AudioDevice() = default;
    static void callback(void* self, unsigned char* stream, int bytes);
    unsigned device_ = 0;
    bool tried_ = false;
    bool forbidden_ = false;
    AudioMixer* mixer_ = nullptr;
};

}  // namespace slime
