// The level select bar on its own: a bar of level cards (the game's prefab) over a save folder of
// its own, driven through its press, release and scrollbar.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "ui/game_scene_fixture.h"

namespace slime::test {
namespace {

// Builds a level select bar in an otherwise empty scene and checks what it does to the scrollbar,
// the cards and the save. A test first calls build, which prepares the save before the bar wakes
// up, then lets frames pass so the bar can open the saved level. Input is a direct press and
// release on the bar with the scrollbar moved in between, and the frames after it run the glide
// and the opening. Results are read from the bar's own fields, from the live record and, where
// writing to disk matters, from a second save manager that loads the file.
class BarTest : public GameSceneTest {
public:
    // A bar of `levels` cards; `unlocked` levels have their start unlocked in the save.
    void build(int levels, int unlocked, int savedLevel = 0, int savedCheckpoint = 0) {
        scene = std::make_unique<Scene>("bar");
        scene->system<InputSystem>();
        SceneObject& sm = scene->createObject("saveManager");
        // Kept inactive until levelAccount is set, so the manager first becomes active knowing how
        // many levels there are.
        sm.setActive(false);
        auto& saves = sm.addComponent<saveManager>();
        saves.levelAccount = levels;
        sm.setActive(true);
        saves.creatNewSave();  // each build starts from a new game
        // Starts at 1 because level 0 is open in a new save: unlocked = 3 opens levels 1 and 2
        // here, which makes 0 to 2 playable.
        for (int i = 1; i < unlocked; ++i) saves.changelevelSave(i, 0);
        saves.changeLevel(savedLevel);
        saves.changeRevive(savedCheckpoint);

        SceneObject& canvas = scene->createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& barObject = scene->createObject("bar", &canvas);
        // The bar stays inactive until its scrollbar, holders and cards are wired, since waking up
        // already reads them.
        barObject.setActive(false);
        barObject.addComponent<RectTransform>();
        SceneObject& left = scene->createObject("left", &barObject);
        auto& leftRect = left.addComponent<RectTransform>();
        SceneObject& right = scene->createObject("right", &barObject);
        auto& rightRect = right.addComponent<RectTransform>();
        SceneObject& sb = scene->createObject("scrollbar", &canvas);
        sb.addComponent<RectTransform>();
        scrollbar = &sb.addComponent<Scrollbar>();
        b = &barObject.addComponent<levelSelectBar>();
        b->m_Scrollbar = scrollbar;
        b->trL = &left;
        b->trR = &right;
        b->rtrL = &leftRect;
        b->rtrR = &rightRect;
        std::string error;
        auto card = Template::loadResource("prefabs/ui/level_card", error);
        ASSERT_TRUE(card) << error;
        // Card i, its place in levelButtons and its place in machineOfLevel share one index, the
        // level number used by the save. The two lists must grow together.
        for (int i = 0; i < levels; ++i) {
            SceneObject* c = scene->instantiate(*card, &left, &error);
            ASSERT_TRUE(c) << error;
            auto* lb = c->getComponent<levelButton>();
            lb->levelIndexInt = i;
            b->levelButtons.push_back(lb);
            b->machineOfLevel.push_back({});
        }
        barObject.setActive(true);
        frames(1);
    }
    // Plays one drag: press, move the scrollbar to `value` (0 to 1), release. The frame in between
    // lets the bar see the new position before the release picks a target from it.
    void release(float value) {
        b->OnPointerDown();
        scrollbar->setValue(value);
        frames(1);
        b->OnPointerUp();
    }
    Color flagColour(int level, int flag) const {
        return b->levelButtons[size_t(level)]->flags[size_t(flag)]->getComponent<Image>()->color;
    }

    levelSelectBar* b = nullptr;
    Scrollbar* scrollbar = nullptr;
};

TEST_F(BarTest, ReleasingSnapsToTheNearestUnlockedLevel) {
    struct Case {
        const char* name;
        int levels, unlocked;
        float value;
        int target;
    } cases[] = {
        {"q = 2.22 rounds down", 4, 4, 0.74f, 2},
        {"q = 2.52 rounds up", 4, 4, 0.84f, 3},
        {"a locked level 3 gives way to level 2", 4, 3, 0.84f, 2},
        {"only level 0 open", 4, 1, 0.9f, 0},
        {"the very start", 4, 4, 0, 0},
        {"the very end, unlocked", 4, 4, 1, 3},
        {"the very end, locked, is corrected too", 4, 2, 1, 1},
        {"one level only", 1, 1, 0.6f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.levels, c.unlocked);
        // 50 frames, enough for the opening that follows the build to finish before the drag
        // starts.
        seconds(1);
        release(c.value);
        EXPECT_EQ(b->mTargetIndex, c.target);
        // With one card the spacing 1/(n-1) has a zero divisor; a NaN target would spread to the
        // scrollbar and fail every comparison.
        EXPECT_FALSE(std::isnan(b->mTargetValue));
        // The target is known right at the release, but the glide and then the opening need these
        // frames before openButton follows.
        seconds(2);
        EXPECT_EQ(b->openButton, c.target);
        EXPECT_FLOAT_EQ(scrollbar->value(), b->l * float(c.target));
        EXPECT_EQ(record().nowLevel, c.target) << "the opened level is the one saved";
        EXPECT_LE(record().nowLevel, c.unlocked - 1) << "a locked level is never saved";
    }
}

// Four cards put level 2 at 2/3, so the glide runs down from 0.74 to 0.6667 and each frame must
// stay between the last value and the stop.
TEST_F(BarTest, TheGlideEasesInAndSnapsExactlyOntoTheTarget) {
    build(4, 4);
    seconds(1);
    release(0.74f);
    float last = scrollbar->value();
    int frame = 0;
    // The cap of 200 frames (4 s) turns a glide that never settles into a failed check below
    // instead of an endless loop.
    for (; frame < 200 && b->mNeedMove; ++frame) {
        frames(1);
        const float v = scrollbar->value();
        EXPECT_LE(v, last + 1e-6f) << "it never overshoots back up (frame " << frame << ")";
        EXPECT_GE(v, 2.f / 3.f - 1e-6f);
        last = v;
    }
    EXPECT_FALSE(b->mNeedMove);
    EXPECT_EQ(scrollbar->value(), b->mTargetValue) << "set exactly once within the snap distance";
    EXPECT_GT(frame, 5) << "a glide, not a jump";
}

TEST_F(BarTest, OpeningSlidesTheNeighboursAsideThenFadesInTheGoPart) {
    build(3, 3);
    seconds(1);
    ASSERT_EQ(b->openButton, 0);
    levelButton& first = *b->levelButtons[0];
    // The room for the go part is its distance from the level part. The two holders share it, half
    // to each side, so the opened card stays centred.
    const float w = first.go->anchoredPosition().x - first.level->anchoredPosition().x;
    EXPECT_FLOAT_EQ(b->rtrL->anchoredPosition().x, -0.5f * w);
    EXPECT_FLOAT_EQ(b->rtrR->anchoredPosition().x, 0.5f * w);
    EXPECT_FLOAT_EQ(first.group->alpha, 1);
    EXPECT_TRUE(first.group->interactable);

    // A press during the opening does not close; the close follows once the opening is done.
    release(0.5f);
    // Pressed again with no release, so the finger stays down while the card closes: the group
    // fades out first, and the holders come back to 0 after that.
    b->OnPointerDown();
    EXPECT_TRUE(b->closeing);
    frames(1);
    EXPECT_FALSE(first.group->interactable);
    seconds(0.11f);
    EXPECT_FLOAT_EQ(first.group->alpha, 0);
    seconds(0.2f);
    EXPECT_EQ(b->openButton, -1);
    EXPECT_FLOAT_EQ(b->rtrL->anchoredPosition().x, 0);
    b->OnPointerUp();
    seconds(0.15f);
    EXPECT_TRUE(b->opening);
    b->OnPointerDown();
    EXPECT_FALSE(b->closeing) << "ignored while opening";
    seconds(0.3f);
    EXPECT_FALSE(b->opening);
    EXPECT_TRUE(b->closeing) << "closed on a later frame, the finger still down";
}

// Level 1 is saved at checkpoint 2, and opening it after the build must not reset that. Moving on
// to level 2 stores checkpoint 0, moves the green flag there and grays the old one.
TEST_F(BarTest, OpeningAnotherLevelSavesItAtItsStartButTheSavedOneKeepsItsCheckpoint) {
    build(3, 3, 1, 2);
    seconds(1);
    EXPECT_EQ(b->openButton, 1);
    EXPECT_EQ(record().nowRevivePoint, 2);
    EXPECT_EQ(flagColour(1, 2), b->green);
    release(1);
    seconds(2);
    EXPECT_EQ(record().nowLevel, 2);
    EXPECT_EQ(record().nowRevivePoint, 0);
    EXPECT_EQ(reread().nowLevel, 2);
    EXPECT_EQ(flagColour(1, 2), b->gray);
    EXPECT_EQ(flagColour(2, 0), b->green);
}

TEST_F(BarTest, TappingAFlagSavesThatCheckpointAndGraysThePreviousOne) {
    build(2, 2);
    seconds(1);
    EXPECT_EQ(flagColour(0, 0), b->green);
    // One call has to update the live record, the file and both flags; no frame runs before the
    // checks.
    b->levelButtons[0]->changRevivePoint(2);
    EXPECT_EQ(record().nowRevivePoint, 2);
    EXPECT_EQ(reread().nowRevivePoint, 2);
    EXPECT_EQ(flagColour(0, 0), b->gray);
    EXPECT_EQ(flagColour(0, 2), b->green);
}

TEST_F(BarTest, LocksFollowTheSaveAndUnlockNotifications) {
    build(3, 1);
    saveManager::instance->changelevelSave(0, 1);
    // The save changed after the bar had read it, so the locks are set again from the save.
    b->uiLockStart();
    levelButton& first = *b->levelButtons[0];
    levelButton& second = *b->levelButtons[1];
    EXPECT_FALSE(first.lvLock->activeSelf());
    EXPECT_FALSE(first.flagLocks[1]->activeSelf());
    EXPECT_TRUE(first.flagLocks[2]->activeSelf());
    EXPECT_TRUE(second.lvLock->activeSelf());
    b->unLockLevel(1);
    b->unLockRevivePoint(1, 0);
    EXPECT_TRUE(b->lvUnlock[1]);
    EXPECT_FALSE(second.lvLock->activeSelf());
    EXPECT_FALSE(second.flagLocks[0]->activeSelf());
    EXPECT_TRUE(reread().lvUnlock(1, 0));
    EXPECT_TRUE(log::contains("bar unlock lv1"));
}

// Kinds are indexes into `pictures` and fill the slots in list order: {4, 0} puts picture 4 in
// slot 0 and picture 0 in slot 1. Kind 9 lies past the five entries and must not be looked up.
TEST_F(BarTest, EachCardShowsThePicturesOfItsLevelsMechanics) {
    build(1, 1);
    SceneObject& o = scene->createObject("card");
    std::vector<Image*> slots;
    for (int i = 0; i < 3; ++i) {
        SceneObject& s = scene->createObject("slot", &o);
        s.addComponent<RectTransform>();
        slots.push_back(&s.addComponent<Image>());
    }
    auto& card = o.addComponent<levelButton>();
    for (Image* im : slots) card.image.push_back(im->rectTransform());
    std::vector<MachineSprite> pictures(5);
    pictures[0].sprite.set(std::make_shared<Sprite>(nullptr, PixelRect{}));
    pictures[4].sprite.set(std::make_shared<Sprite>(nullptr, PixelRect{}));
    card.showMachines({{4, 0}}, pictures);
    EXPECT_EQ(slots[0]->getSprite(), pictures[4].sprite.shared());
    EXPECT_EQ(slots[1]->getSprite(), pictures[0].sprite.shared());
    EXPECT_FALSE(slots[2]->gameObject().activeSelf()) << "an unused slot is hidden";
    card.showMachines({{9}}, pictures);  // a kind without a picture shows nothing
    EXPECT_FALSE(slots[0]->gameObject().activeSelf());
}

TEST_F(BarTest, TheFocusedLevelNumberTurnsGreen) {
    build(3, 3);
    seconds(1);
    // Moved without a press or release: the highlight follows the scrollbar value alone, here 1 *
    // 2 = card 2.
    scrollbar->setValue(1);
    frames(1);
    EXPECT_EQ(b->levelButtons[2]->levelIndex->color, b->green);
    EXPECT_EQ(b->levelButtons[0]->levelIndex->color, Color::white());
}

}  // namespace
}  // namespace slime::test
