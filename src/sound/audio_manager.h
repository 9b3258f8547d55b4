#pragma once
// The game's sounds: the music, the button and pickup effects and the slime's jump, landing and
// brake. Two switches of the save file mute them: `audioVol` (every sound but the brake) and
// `bgmVol` (the music only).
#include <functional>

#include "platform/core/component.h"

namespace slime {

class AudioSource;

// The two switches as saved.
struct SoundSwitches {
    bool audioVol = true;  // all sound
    bool bgmVol = true;    // music
};

class audioManager : public Component {
public:
    static inline Ref<audioManager> instance;
    // Reads the saved switches; the save manager sets it (without one everything sounds).
    static inline std::function<SoundSwitches()> savedSwitches;

    Ref<AudioSource> bgm;
    Ref<AudioSource> buttonIn;
    Ref<AudioSource> buttonOut;
    Ref<AudioSource> button;
    Ref<AudioSource> coin;
    Ref<AudioSource> jump;
    Ref<AudioSource> touchGround;
    Ref<AudioSource> stop;          // never muted by the switches
    float coinUpPitchTime = 1.0f;   // seconds within which a further coin plays 0.1 higher
    float lastGetCoinTime = 0;      // time left in the current coin streak

    // Apply the saved switches: all sound, then the music.
    void changAudioVol();
    void changeBgmVol();

    void onButtonIn();
    void onButtonOut();
    void onButton();
    // A coin streak climbs in pitch; once coinUpPitchTime passes without a coin, the pitch is back
    // where the streak started.
    void onGetCoin();
    void onJump();
    // A landing at speed v (above 10): louder and higher the faster it is, volume 0.6 and pitch 0.5
    // at v = 10, each + 0.02 per unit of speed beyond.
    void onTouchGround(float v);
    void onStop();

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    float coinBasePitch_ = -1;  // the coin's pitch before the streak; < 0 outside a streak
};

}  // namespace slime
