#include "sound/audio_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"

namespace slime {

SLIME_REGISTER_COMPONENT(audioManager);

void audioManager::describe(Describer& d) {
    d.field("jump", jump);
    d.field("touchGround", touchGround);
    d.field("stop", stop);
    d.field("getCoin", getCoin);
    d.method("onJump", &audioManager::onJump);
    d.method("onTouchGround", &audioManager::onTouchGround);
    d.method("onStop", &audioManager::onStop);
    d.method("onGetCoin", &audioManager::onGetCoin);
}

void audioManager::awake() { instance = this; }

void audioManager::onJump() {
    if (jump) jump->play();
}

void audioManager::onTouchGround(float v) {
    if (!touchGround) return;
    const float d = (v - 10) * 0.02f;
    touchGround->volume = d + 0.6f;
    touchGround->pitch = d + 0.5f;
    touchGround->play();
}

void audioManager::onStop() {
    if (stop) stop->play();
}

void audioManager::onGetCoin() {
    if (getCoin) getCoin->play();
}

}  // namespace slime
