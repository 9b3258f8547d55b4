/*
 * Plays the game's sounds through audio sources that may each be unset, in which case that sound
 * is skipped. The saved switches are read afresh on each call of changAudioVol or changeBgmVol and
 * nothing here watches them, so they have to be applied again after a switch changes; start
 * applies both once. onGetCoin and update share the streak timer and the coin's first pitch.
 */
#include "sound/audio_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace slime {

SLIME_REGISTER_COMPONENT(audioManager);

namespace {

void play(const Ref<AudioSource>& s) {
    if (s) s->play();
}
void mute(const Ref<AudioSource>& s, bool m) {
    if (s) s->mute = m;
}
SoundSwitches switches() { return audioManager::savedSwitches ? audioManager::savedSwitches() : SoundSwitches{}; }

}  // namespace

void audioManager::describe(Describer& d) {
    d.field("bgm", bgm);
    d.field("buttonIn", buttonIn);
    d.field("buttonOut", buttonOut);
    d.field("button", button);
    d.field("coin", coin);
    d.field("jump", jump);
    d.field("touchGround", touchGround);
    d.field("stop", stop);
    d.field("coinUpPitchTime", coinUpPitchTime);
    d.field("lastGetCoinTime", lastGetCoinTime);
    d.method("changAudioVol", &audioManager::changAudioVol);
    d.method("changeBgmVol", &audioManager::changeBgmVol);
    d.method("onButtonIn", &audioManager::onButtonIn);
    d.method("onButtonOut", &audioManager::onButtonOut);
    d.method("onButton", &audioManager::onButton);
    d.method("onGetCoin", &audioManager::onGetCoin);
    d.method("onJump", &audioManager::onJump);
    d.method("onTouchGround", &audioManager::onTouchGround);
    d.method("onStop", &audioManager::onStop);
}

void audioManager::awake() { instance = this; }

void audioManager::start() {
    changAudioVol();
    changeBgmVol();
}

// Runs the coin streak down. The base pitch stays negative if the streak had no coin source to
// play, and then there is nothing to restore.
void audioManager::update() {
    if (lastGetCoinTime <= 0) return;
    lastGetCoinTime -= Time::deltaTime();
    if (lastGetCoinTime <= 0 && coinBasePitch_ >= 0) {
        // The streak is over: the next coin starts from the streak's first pitch again.
        if (coin) coin->pitch = coinBasePitch_;
        coinBasePitch_ = -1;
    }
}

void audioManager::changAudioVol() {
    const SoundSwitches now = switches();
    for (const Ref<AudioSource>* s : {&buttonIn, &buttonOut, &button, &coin, &jump, &touchGround})
        mute(*s, !now.audioVol);
    // The music needs both switches: with audioVol on and bgmVol off, the effects sound and the
    // music does not.
    mute(bgm, !(now.audioVol && now.bgmVol));
}

void audioManager::changeBgmVol() {
    const SoundSwitches now = switches();
    if (!now.bgmVol)
        mute(bgm, true);
    else if (now.audioVol)
        mute(bgm, false);
    // Music on while all sound is off: it stays muted.
}

void audioManager::onButtonIn() { play(buttonIn); }
void audioManager::onButtonOut() { play(buttonOut); }
void audioManager::onButton() { play(button); }
void audioManager::onJump() { play(jump); }
void audioManager::onStop() { play(stop); }

// With a first pitch of 1.0, coins that each arrive before the timer runs out play at 1.0, 1.1 and
// 1.2. Each coin restarts the timer at coinUpPitchTime.
void audioManager::onGetCoin() {
    if (coin) {
        if (lastGetCoinTime > 0)
            coin->pitch += 0.1f;
        else
            coinBasePitch_ = coin->pitch;
        coin->play();
    }
    lastGetCoinTime = coinUpPitchTime;
}

void audioManager::onTouchGround(float v) {
    if (!touchGround) return;
    // At v = 20, d is 0.2, which gives volume 0.8 and pitch 0.7.
    const float d = (v - 10) * 0.02f;
    touchGround->volume = d + 0.6f;
    touchGround->pitch = d + 0.5f;
    touchGround->play();
}

}  // namespace slime
