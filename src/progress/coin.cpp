/*
 * Counts a touched coin once, removes it when its animation is over, and keeps the on-screen
 * counter in step with the saved total. The two classes never call each other: the coin adds to
 * the save manager, and the counter listens to that manager's coinChange.
 */
#include "progress/coin.h"

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "progress/level.h"
#include "progress/level_mananger.h"
#include "progress/save_manager.h"
#include "sound/audio_manager.h"

namespace slime {

SLIME_REGISTER_COMPONENT(coin);
SLIME_REGISTER_COMPONENT(coinShow);

// ---- coin ----

void coin::describe(Describer& d) {
    d.field("get", get);
    d.field("ani", ani);
    d.method("deleMyself", &coin::deleMyself);
}

void coin::doSomethingEnter(Collider& collision) {
    touchObject::doSomethingEnter(collision);
    // The base class handles every touch, but a second touch while the collect animation runs must
    // not pay again.
    if (get) return;
    if (ani) ani->SetBool("get", true);
    if (saveManager::instance) saveManager::instance->addCoin(1);
    if (audioManager::instance) audioManager::instance->onGetCoin();
    get = true;
}

void coin::deleMyself() {
    // A coin may sit in a wrapper object of its own (a moving or animated holder); that goes with
    // it. The group holding the level's coins must stay: it holds the coins not yet collected.
    SceneObject* parent = gameObject().parent();
    const Level* level = levelMananger::instance ? levelMananger::instance->nowLevelInstance.get() : nullptr;
    const bool coinGroup = parent && level && level->coin.get() == parent;
    // A parent holding this one coin is removed whole; a parent holding two loses only this coin's
    // object.
    const bool ownWrapper = parent && !coinGroup && !parent->getComponent<Level>() && !parent->getComponent<coin>() &&
                            parent->getComponentsInChildren<coin>(true).size() == 1;
    destroy(ownWrapper ? parent : &gameObject());
}

// ---- coinShow ----

void coinShow::describe(Describer& d) {
    d.field("coinAccount", coinAccount);
    d.method("changeCoin", &coinShow::changeCoin);
}

void coinShow::changeCoin(std::int32_t c) {
    if (coinAccount) coinAccount->text = std::to_string(c);
}

void coinShow::awake() {
    // The event reports changes only, so the starting total is read here.
    if (saveManager::instance) changeCoin(saveManager::instance->nowsave.coin);
}

void coinShow::start() {
    if (!saveManager::instance) return;
    // The listener may be called after this counter is gone, hence the test of the Ref at each
    // call.
    Ref<coinShow> self(this);
    saveManager::instance->coinChange.addListener([self](std::int32_t c) {
        if (self) self->changeCoin(c);
    });
}

}  // namespace slime
