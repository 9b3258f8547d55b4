/*
 * Runs the level select bar as a small state machine driven by the scrollbar value. Each frame
 * update() works out the focused level, opens its button when no finger is down and nothing is
 * open, and glides the bar towards it; a press stops the glide and closes the open button. Opening
 * and closing are timed sequences guarded by opening, closeing and openButton, so the two don't
 * overlap. A finished opening writes the level to the save, which is why targets are first lowered
 * to an unlocked level.
 */
#include "ui/level_select_bar.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/time/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "progress/level_mananger.h"
#include "progress/save_manager.h"
#include "ui/fades.h"

namespace slime {

SLIME_REGISTER_COMPONENT(levelButton);
SLIME_REGISTER_COMPONENT(levelSelectBar);

void machineArrays::describe(Describer& d) { d.field("Array", Array); }
void MachineSprite::describe(Describer& d) { d.field("sprite", sprite); }

// ---- one level's button ----

void levelButton::describe(Describer& d) {
    d.field("levelIndexInt", levelIndexInt);
    d.field("level", level);
    d.field("levelBg", levelBg);
    d.field("go", go);
    d.field("bg", bg);
    d.field("bgL", bgL);
    d.field("flag", flag);
    d.field("flags", flags);
    d.field("image", image);
    d.field("group", group);
    d.field("levelIndex", levelIndex);
    d.field("flagLocks", flagLocks);
    d.field("lvLock", lvLock);
    d.method("appear", &levelButton::appear);
    d.method("disappear", &levelButton::disappear);
    d.method("changRevivePoint", &levelButton::changRevivePoint);
}

// Input is enabled only after the fade has run its kFade seconds, so a half-visible button can't
// be pressed. The callback holds a Ref and checks it, since the group may be gone by then.
void levelButton::appear() {
    if (!group) return;
    fadeGroup(*group, 1, levelSelectBar::kFade);
    Ref<CanvasGroup> g(group.get());
    scene().system<TweenSystem>().delayedCall(levelSelectBar::kFade, [g] {
              if (!g) return;
              g->interactable = true;
              g->blocksRaycasts = true;
          })
        .setTarget(*group);
}

// The reverse order of appear(): input goes off first, then the fade starts.
void levelButton::disappear() {
    if (!group) return;
    group->interactable = false;
    group->blocksRaycasts = false;
    fadeGroup(*group, 0, levelSelectBar::kFade);
}

void levelButton::changRevivePoint(int revive) {
    if (levelSelectBar::instance) levelSelectBar::instance->changRevivePoint(levelIndexInt, revive);
}

void levelButton::changeFlagColor(int index, Color c) {
    if (index < 0 || index >= int(flags.size()) || !flags[size_t(index)]) return;
    if (Image* im = flags[size_t(index)]->getComponent<Image>()) im->color = c;
}

void levelButton::changeLevelIndexColor(Color c) {
    if (levelIndex) levelIndex->color = c;
}

// A slot is used up only by a kind that has a picture, so skipped kinds leave no gap. With five
// pictures, kinds {2, 9, 0} put picture 2 in slot 0 and picture 0 in slot 1, and hide the rest.
void levelButton::showMachines(const machineArrays& kinds, const std::vector<MachineSprite>& pictures) {
    size_t slot = 0;
    for (int kind : kinds.Array) {
        if (slot >= image.size()) break;
        if (kind < 0 || kind >= int(pictures.size()) || !pictures[size_t(kind)].sprite) continue;
        if (RectTransform* r = image[slot++].get()) {
            r->gameObject().setActive(true);
            if (Image* im = r->getComponent<Image>()) im->setSprite(pictures[size_t(kind)].sprite.shared());
        }
    }
    for (; slot < image.size(); ++slot)
        if (image[slot]) image[slot]->gameObject().setActive(false);
}

// ---- the bar ----

void levelSelectBar::describe(Describer& d) {
    d.field("startInterfaceGroup", startInterfaceGroup);
    d.field("startInterfaceGrid", startInterfaceGrid);
    d.field("green", green);
    d.field("gray", gray);
    d.field("levelButtonPrefab", levelButtonPrefab);
    d.field("levelButtons", levelButtons);
    d.list("uiOfMachine", uiOfMachine);
    d.list("machineOfLevel", machineOfLevel);
    d.field("m_Scrollbar", m_Scrollbar);
    d.field("m_ScrollRect", m_ScrollRect);
    d.field("mTargetValue", mTargetValue);
    d.field("mTargetIndex", mTargetIndex);
    d.field("down", down);
    d.field("opening", opening);
    d.field("closeing", closeing);
    d.field("mNeedMove", mNeedMove);
    d.field("openButton", openButton);
    d.field("lvUnlock", lvUnlock);
    d.field("mMoveSpeed", mMoveSpeed);
    d.field("levelAccount", levelAccount);
    d.field("l", l);
    d.field("lastTargetIndex", lastTargetIndex);
    d.field("trL", trL);
    d.field("trR", trR);
    d.field("rtrL", rtrL);
    d.field("rtrR", rtrR);
    d.method("OnPointerDown", &levelSelectBar::OnPointerDown);
    d.method("OnPointerUp", &levelSelectBar::OnPointerUp);
    d.method("onLevelButton", &levelSelectBar::onLevelButton);
    d.method("closeLevelButton", &levelSelectBar::closeLevelButton);
    d.method("uiLockStart", &levelSelectBar::uiLockStart);
    d.method("unLockLevel", &levelSelectBar::unLockLevel);
    d.method("go", &levelSelectBar::go);
}

void levelSelectBar::awake() { instance = this; }

void levelSelectBar::start() {
    // Must run before the jump below: targetFor() treats a level missing from lvUnlock as locked.
    uiLockStart();
    // The level count comes from machineOfLevel, not from the buttons; five entries give l = 0.25.
    // Both values are needed by the jump at the end of start().
    levelAccount = std::int32_t(machineOfLevel.size());
    // With one level (or none) there is nowhere to scroll: everything focuses level 0.
    l = levelAccount > 1 ? 1.f / float(levelAccount - 1) : 0.f;
    const std::int32_t saved = saveManager::instance ? saveManager::instance->levelAccount : levelAccount;
    // A mismatch is only reported. The bar carries on, because button() returns null for an index
    // without a button and the callers check for it.
    if (std::int32_t(levelButtons.size()) != levelAccount || saved != levelAccount)
        log::warning("level select bar: " + std::to_string(levelButtons.size()) + " level buttons and " +
                     std::to_string(levelAccount) + " entries in machineOfLevel for a game of " +
                     std::to_string(saved) + " levels; give each level one button and one entry");
    for (int i = 0; i < levelAccount; ++i)
        if (levelButton* b = button(i)) b->showMachines(machineOfLevel[size_t(i)], uiOfMachine);
    if (saveManager::instance) {
        const save& s = saveManager::instance->nowsave;
        // Colours the saved checkpoint's flag before the jump. As the saved level is already
        // nowLevel, opening it again does not reset its checkpoint.
        changRevivePoint(s.nowLevel, s.nowRevivePoint);
        onLevelButton(s.nowLevel);
    } else {
        onLevelButton(0);
    }
}

levelButton* levelSelectBar::button(int index) const {
    if (index < 0 || index >= int(levelButtons.size())) return nullptr;
    return levelButtons[size_t(index)].get();
}

float levelSelectBar::scrollValue() const { return m_Scrollbar ? m_Scrollbar->value() : 0.f; }

void levelSelectBar::setScrollValue(float v) {
    if (m_Scrollbar) m_Scrollbar->setValue(v);
}

// A level counts as open once its checkpoint 0 is saved; each saved checkpoint also hides its own
// flag lock. Locks are only hidden here, so a locked level keeps whatever state its lock object
// had. The count is taken from the save or the buttons because start() calls this before
// levelAccount is set.
void levelSelectBar::uiLockStart() {
    saveManager* sm = saveManager::instance;
    const std::int32_t count = sm ? sm->levelAccount : std::int32_t(levelButtons.size());
    lvUnlock.assign(size_t(count > 0 ? count : 0), false);
    if (!lvUnlock.empty()) lvUnlock[0] = !sm;  // without a save, only the first level is open
    if (!sm) return;
    for (int i = 0; i < count; ++i) {
        levelButton* b = button(i);
        if (sm->getRevivePoint(i, 0)) {
            lvUnlock[size_t(i)] = true;
            if (b && b->lvLock) b->lvLock->setActive(false);
        }
        for (int j = 0; j < 3; ++j)
            if (sm->getRevivePoint(i, j) && b && j < int(b->flagLocks.size()) && b->flagLocks[size_t(j)])
                b->flagLocks[size_t(j)]->setActive(false);
    }
}

// Walks down to the nearest open level and stops at 0 even if that one is locked. With levels 0
// and 1 open, target 3 becomes 1.
std::int32_t levelSelectBar::fixMTargetIndex(std::int32_t target) const {
    while (target > 0 && (target >= std::int32_t(lvUnlock.size()) || !lvUnlock[size_t(target)])) --target;
    return target;
}

std::int32_t levelSelectBar::targetFor(float v) const {
    // Also keeps the division below away from l = 0, which is its value with one level or none.
    if (levelAccount <= 1 || v <= 0) return 0;
    std::int32_t target = levelAccount - 1;
    if (v < 1) {
        // With five levels (l = 0.25), v = 0.6 gives q = 2.4 and level 2, while v = 0.625 gives q
        // = 2.5 and level 3.
        const float q = v / l;
        const float f = std::floor(q);
        target = std::int32_t(f) + (q - f < 0.5f ? 0 : 1);
        if (target > levelAccount - 1) target = levelAccount - 1;
    }
    // The end of the bar too: a locked last level must not be opened (and so saved).
    return fixMTargetIndex(target);
}

void levelSelectBar::updatetargetIndex() {
    lastTargetIndex = mTargetIndex;
    const float v = scrollValue();
    mTargetIndex = targetFor(v);
    // At either end of the bar mTargetValue keeps what OnPointerUp() set.
    if (v > 0 && v < 1) mTargetValue = l * float(mTargetIndex);
    // Colours change only when the focus moves. From the initial index -1 there is no old button
    // to turn white.
    if (mTargetIndex == lastTargetIndex) return;
    if (levelButton* old = button(lastTargetIndex)) old->changeLevelIndexColor(Color::white());
    if (levelButton* now = button(mTargetIndex)) now->changeLevelIndexColor(green);
}

// Stops the glide so that it doesn't fight the finger, or the tween of jumpSequence(), over the
// scrollbar.
void levelSelectBar::OnPointerDown() {
    mNeedMove = false;
    down = true;
    closeLevelButton();
}

void levelSelectBar::OnPointerUp() {
    down = false;
    mTargetIndex = targetFor(scrollValue());
    mTargetValue = l * float(mTargetIndex);
    // The spring starts from rest; speed left from an interrupted glide would otherwise carry into
    // this one.
    mMoveSpeed = 0;
    mNeedMove = true;
}

void levelSelectBar::update() {
    // The focus is refreshed first because the opening below uses mTargetIndex.
    updatetargetIndex();
    if (!down && openButton == -1) openLevelButton(mTargetIndex);
    // Repeats the request while the finger is down, since closeLevelButton() refuses during an
    // opening; the close then starts once the opening is done. The closeing check stops a new
    // sequence from starting each frame.
    if (down && !closeing) closeLevelButton();
    if (mNeedMove) glide();
}

void levelSelectBar::glide() {
    const float value = scrollValue();
    // The spring only creeps up on its target, so the last bit is snapped; otherwise mNeedMove
    // would stay set.
    if (std::fabs(value - mTargetValue) < kSnap) {
        setScrollValue(mTargetValue);
        mNeedMove = false;
        return;
    }
    // Critically damped spring towards the target (smoothing time t), as a rational
    // approximation of exp(-omega dt); the speed carries over from frame to frame.
    const float dt = Time::deltaTime();
    const float omega = 2 / t;
    const float x = omega * dt;
    // For dt = 0.02, omega is 6.67, x is 0.133 and k about 0.875. From rest at 0.6 with target
    // 0.5, tmp is 0.0133, the new speed about -0.078 and next about 0.5992.
    const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float d = value - mTargetValue;
    const float tmp = (mMoveSpeed + omega * d) * dt;
    mMoveSpeed = (mMoveSpeed - omega * tmp) * k;
    float next = mTargetValue + (d + tmp) * k;
    if ((mTargetValue - value > 0) == (next > mTargetValue)) {
        next = mTargetValue;  // overshot
        mMoveSpeed = 0;
    }
    setScrollValue(next);
}

// Tweens x alone; y is read again at each step, so other code may move the rect vertically
// meanwhile.
void levelSelectBar::slide(RectTransform* rect, float x) {
    if (!rect) return;
    Ref<RectTransform> r(rect);
    scene()
        .system<TweenSystem>()
        .to<float>([r] { return r ? r->anchoredPosition().x : 0.f; },
                   [r](float v) {
                       if (r) r->setAnchoredPosition({v, r->anchoredPosition().y});
                   },
                   x, kSlide)
        .setTarget(*rect);
}

// Splits the bar at the opened button: for index 2 of five, buttons 0 to 2 go into the left
// container and 3 and 4 into the right. opening is set before the sequence starts, so a second
// call is refused.
void levelSelectBar::openLevelButton(int index) {
    if (openButton != -1 || opening || !button(index)) return;
    opening = true;
    for (int i = 0; i < int(levelButtons.size()); ++i)
        if (levelButton* b = button(i)) {
            SceneObject* into = (i <= index ? trL : trR).get();
            if (into) b->gameObject().setParent(into, true);
        }
    startSequence(openSequence(index));
}

Sequence levelSelectBar::openSequence(int index) {
    openButton = index;
    levelButton* b = button(index);
    // w is the distance from the level picture to its go button. Each side moves half of it: w =
    // 200 shifts the left container to -100 and the right to 100.
    const float w = b && b->go && b->level ? b->go->anchoredPosition().x - b->level->anchoredPosition().x : 0.f;
    slide(rtrL.get(), -0.5f * w);
    slide(rtrR.get(), 0.5f * w);
    co_await wait(kSlide);
    // Looked up again after the wait, as the button may have been destroyed in the meantime.
    if (levelButton* opened = button(index)) opened->appear();
    co_await wait(kFade);
    saveManager* sm = saveManager::instance;
    // Reopening the current level keeps its checkpoint; switching to another one starts at
    // checkpoint 0. changeLevel() goes first because changRevivePoint() saves the checkpoint
    // without naming a level.
    if (sm && sm->nowsave.nowLevel != index) {
        sm->changeLevel(index);
        changRevivePoint(index, 0);
    }
    // Cleared last, so no close can start until the level has been saved.
    opening = false;
}

void levelSelectBar::closeLevelButton() {
    if (opening || openButton == -1) return;
    closeing = true;
    startSequence(closeSequence());
}

// Undoes the opening in reverse: fade out, then slide both containers back to 0. openButton is
// reset only at the end, which keeps update() from opening another button while the containers are
// still moving.
Sequence levelSelectBar::closeSequence() {
    if (levelButton* b = button(openButton)) b->disappear();
    co_await wait(kFade);
    slide(rtrL.get(), 0);
    slide(rtrR.get(), 0);
    co_await wait(kSlide);
    openButton = -1;
    closeing = false;
}

void levelSelectBar::onLevelButton(int index) { startSequence(jumpSequence(index)); }

// Plays a press and release around a short scroll. While down is set, update() opens nothing on
// the way; the release then picks the target by the usual rules, so a jump to a locked level
// settles on a lower open one.
Sequence levelSelectBar::jumpSequence(int index) {
    OnPointerDown();
    Ref<Scrollbar> bar(m_Scrollbar.get());
    if (bar)
        scene()
            .system<TweenSystem>()
            .to<float>([bar] { return bar ? bar->value() : 0.f; },
                       [bar](float v) {
                           if (bar) bar->setValue(v);
                       },
                       l * float(index), kJump)
            .setTarget(*bar);
    co_await wait(kJump);
    OnPointerUp();
}

// lv only selects whose flag is coloured; the save receives just revivePoint. The old flag turns
// gray before the new one turns green, so repeating the same pair still ends green.
void levelSelectBar::changRevivePoint(int lv, int revivePoint) {
    if (saveManager::instance) saveManager::instance->changeRevive(revivePoint);
    if (levelButton* old = button(lastRevivePoint[0])) old->changeFlagColor(lastRevivePoint[1], gray);
    if (levelButton* now = button(lv)) now->changeFlagColor(revivePoint, green);
    lastRevivePoint = {lv, revivePoint};
}

// Saves the checkpoint and hides its lock but leaves lvUnlock alone; the bar can stop at a newly
// opened level only after unLockLevel() or another uiLockStart().
void levelSelectBar::unLockRevivePoint(int lv, int re) {
    if (saveManager::instance) saveManager::instance->changelevelSave(lv, re);
    if (levelButton* b = button(lv); b && re >= 0 && re < int(b->flagLocks.size()) && b->flagLocks[size_t(re)])
        b->flagLocks[size_t(re)]->setActive(false);
}

void levelSelectBar::unLockLevel(int lv) {
    log::info("bar unlock lv" + std::to_string(lv));
    if (lv < 0) return;
    // Levels added by growing the table stay locked: with three entries, unlocking 5 leaves 3 and
    // 4 closed. Nothing is written to the save here.
    if (size_t(lv) >= lvUnlock.size()) lvUnlock.resize(size_t(lv) + 1, false);
    lvUnlock[size_t(lv)] = true;
    log::info(lvUnlock[size_t(lv)] ? "True" : "False");
    if (levelButton* b = button(lv); b && b->lvLock) b->lvLock->setActive(false);
}

void levelSelectBar::go() {
    if (startInterfaceGroup) {
        startInterfaceGroup->alpha = 0;
        startInterfaceGroup->interactable = false;
    }
    if (startInterfaceGrid) startInterfaceGrid->setActive(false);
    if (levelMananger::instance) levelMananger::instance->startLoadLevel();
}

}  // namespace slime
