/*
 * Runs the panel that sells a checkpoint and the tip that counts watched advertisements.
 * gotoPosition stores which checkpoint is offered and places the panel, and appear stores the
 * price and opens it. Payment through coin, or a reward through adSuccese, hands the stored index
 * to the level manager and then closes the panel. The coin button is judged once per opening,
 * while the advertisement button is polled from update. The tip runs on its own, from start to
 * fade-out.
 */
#include "ui/unlock_checkpoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/level_mananger.h"
#include "progress/level_screens.h"
#include "progress/save_manager.h"
#include "ui/ad_manager.h"
#include "ui/fades.h"
#include "ui/language.h"
#include "ui/ui_manager.h"

namespace slime {

SLIME_REGISTER_COMPONENT(unlockCheckpoint);
SLIME_REGISTER_COMPONENT(adTips);

namespace {
bool adReady() { return adManager::instance && adManager::instance->CoundAdShow(); }
}  // namespace

void unlockCheckpoint::describe(Describer& d) {
    d.field("index", index);
    d.field("rt", rt);
    d.field("cg", cg);
    d.field("coinBn", coinBn);
    d.field("adBn", adBn);
    d.field("coinText", coinText);
    d.field("coinNedded", coinNedded);
    d.field("coinTextGray", coinTextGray);
    d.field("time", time);
    d.method("appear", &unlockCheckpoint::appear);
    d.method("disappear", &unlockCheckpoint::disappear);
    d.method("coin", &unlockCheckpoint::coin);
    d.method("showAd", &unlockCheckpoint::showAd);
    d.method("adSuccese", &unlockCheckpoint::adSuccese);
}

void unlockCheckpoint::start() {
    if (!rt) rt = getComponent<RectTransform>();
    if (!cg) cg = getComponent<CanvasGroup>();
    checkAd();
}

void unlockCheckpoint::update() {
    // Counts update calls, so checkAd runs on every 100th one; the call in start covers the wait
    // before the first.
    if (++time < kAdCheckFrames) return;
    time = 0;
    checkAd();
}

bool unlockCheckpoint::isOpen() const { return cg && cg->interactable; }

void unlockCheckpoint::gotoPosition(Vec2 position, std::int32_t i) {
    const int H = Screen::height(), W = Screen::width();
    // At least 1, because a screen under 9 pixels high would otherwise make the divisions below
    // divide by zero.
    const int c = std::max(H / 9, 1);
    const float gx = std::floor(position.x / float(c)) + 0.5f;
    const float gy = std::floor(position.y / float(c)) + 2;
    char pair[64];
    std::snprintf(pair, sizeof pair, "(%.1f, %.1f)", double(gx), double(gy));
    log::info(pair);
    // Centred on the checkpoint's cell, a cell and a half above its centre, from the screen centre;
    // kept on the screen, so that a flag touched near an edge still offers a panel one can close.
    if (rt) {
        // At 1920x1080 a cell is 120 pixels: the point (1000, 500) gives gx 8.5 and gy 6, so p is
        // (60, 180) from the screen centre.
        Vec2 p{gx * float(H) / 9 - float(W / 2), gy * float(H) / 9 - float(H / 2)};
        const UiRect r = rt->rect();
        // Never negative: a panel larger than the screen gets room 0 and is centred, where a
        // negative room would hand clamp a lower bound above its upper one.
        const Vec2 room{std::max(0.f, float(W) / 2 - r.width / 2), std::max(0.f, float(H) / 2 - r.height / 2)};
        p = {std::clamp(p.x, -room.x, room.x), std::clamp(p.y, -room.y, room.y)};
        rt->setAnchoredPosition(p);
    }
    index = i;
}

void unlockCheckpoint::appear(std::int32_t price) {
    if (!adReady() && adManager::instance) adManager::instance->loadAd();
    coinNedded = price;
    if (coinText) coinText->text = std::to_string(price);
    checkCoin();
    if (cg) {
        // Set before the fade, so isOpen is true at once and not only when the panel is fully
        // visible.
        cg->interactable = true;
        cg->blocksRaycasts = true;
        fadeGroup(*cg, 1, kFade);
    }
    if (UiManager::instance) UiManager::instance->adtipAppear();
}

void unlockCheckpoint::checkCoin() {
    const bool afford = saveManager::instance && saveManager::instance->nowsave.coin >= coinNedded;
    if (coinBn) coinBn->interactable = afford;
    if (coinText) coinText->color = afford ? Color::white() : coinTextGray;
}

void unlockCheckpoint::checkAd() {
    if (adBn) adBn->interactable = adReady();
}

void unlockCheckpoint::coin() {
    // Payment comes first: if subCoin refuses, nothing is unlocked and the panel stays open.
    if (!saveManager::instance || !saveManager::instance->subCoin(coinNedded)) return;
    if (levelMananger::instance) levelMananger::instance->changeRevivePoint(index);
    disappear();
}

void unlockCheckpoint::showAd() {
    if (adManager::instance) adManager::instance->showSd();
}

void unlockCheckpoint::adSuccese() {
    if (levelMananger::instance) levelMananger::instance->changeRevivePoint(index);
    disappear();
    if (saveManager::instance) saveManager::instance->adtimesAdd();
}

void unlockCheckpoint::disappear() {
    if (UiManager::instance) UiManager::instance->adtipDele();
    if (cg) {
        // Input goes off before the fade starts, so a second press cannot land on a panel that is
        // fading out.
        cg->interactable = false;
        cg->blocksRaycasts = false;
    }
    if (LevelScreens::current) LevelScreens::current->setState(uiState::play);
    if (cg) fadeGroup(*cg, 0, kFade);
}

// ---- the tip ----

void adTips::describe(Describer& d) {
    d.field("cg", cg);
    d.field("text", text);
    d.field("cl", cl);
    d.method("appear", &adTips::appear);
    d.method("disappear", &adTips::disappear);
    d.method("addText", &adTips::addText);
}

void adTips::start() {
    if (!cg) cg = getComponent<CanvasGroup>();
    if (cl) {
        Ref<adTips> self(this);
        cl->changeComp.addListener([self] {
            // The language component may still raise this event after the tip is gone, hence the
            // check.
            if (self) self->addText();
        });
        // Its text may already be set (it started first): the count is added now.
        if (cl->started()) addText();
    }
    appear();
}

void adTips::appear() {
    if (!cg) return;
    cg->alpha = 0;
    fadeGroup(*cg, 1, kFade).setUnscaled();
    Ref<adTips> self(this);
    // Counted from the start of the fade-in, so the tip is fully visible for about 5.5 of the 6
    // seconds. Real time matters here: at the pause scale of 0.02, six scaled seconds would last
    // 300.
    scene().system<TweenSystem>()
        .delayedCall(kTipShown, [self] {
            if (self) self->disappear();
        }, /*unscaled=*/true)
        .setTarget(*this);
}

void adTips::disappear() {
    if (cg) fadeGroup(*cg, 0, kFade).setUnscaled();
}

void adTips::addText() {
    if (!text || !saveManager::instance) return;
    // Appends to whatever is there, so the text must be set afresh before each call; two calls in
    // a row would give "(3/5)(3/5)".
    text->text += "(" + std::to_string(saveManager::instance->nowsave.adTimes) + "/" +
                  std::to_string(saveManager::instance->adTimesForFree) + ")";
}

}  // namespace slime
