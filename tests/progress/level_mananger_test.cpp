// The level manager with generated levels: loading the saved position, the tutorial of a new game,
// respawns with fresh coins, checkpoints with and without a price, the goal sequence, and the
// corrections of a saved position the game does not have.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/render/sprite_renderer.h"
#include "player/game_camera.h"
#include "platform/ui/text.h"
#include "ui/tutorial.h"

namespace slime::test {
namespace {

constexpr float kNear = 0.3f;  // the slime settles a little below its spawn point

// A list of references read from data keeps every entry on its own object, however long it is
// (the list grows while the loader hands out its slots).
TEST_F(LevelTest, ALevelKeepsEveryCheckpointItLists) {
    std::string names, children, error;
    // Builds both lists from the same k, so entry k of savePoints and the child with index k
    // belong together. For k = 1 the names grow by a comma and "p1", the children by an object p1
    // with index 1.
    for (int k = 0; k < 7; ++k) {
        names += (k ? ", \"p" : "\"p") + std::to_string(k) + "\"";
        children += (k ? ", " : "") + (R"({"name": "p)" + std::to_string(k) + R"(", "components": [{"type": "revivePoint", "index": )" +
                                       std::to_string(k) + "}]}");
    }
    auto t = Template::parse(R"({"name": "many", "components": [{"type": "Level", "savePoints": [)" + names +
                                 R"(]}], "children": [)" + children + "]}",
                             "many", error);
    ASSERT_TRUE(t) << error;
    scene = std::make_unique<Scene>("checkpoint list");
    SceneObject* root = scene->instantiate(*t, nullptr, &error);
    ASSERT_TRUE(root) << error;
    const Level& lv = *root->getComponent<Level>();
    ASSERT_EQ(lv.savePoints.size(), 7u);
    for (int k = 0; k < 7; ++k) {
        // A lost slot would be null and a mixed-up one would carry another index or name, so all
        // three are checked per entry. The ASSERT comes first because the next lines dereference
        // the reference.
        ASSERT_TRUE(lv.savePoints[size_t(k)]) << k;
        EXPECT_EQ(lv.savePoints[size_t(k)]->index, k);
        EXPECT_EQ(lv.savePoints[size_t(k)]->gameObject().name(), "p" + std::to_string(k));
    }
}

TEST_F(LevelTest, ANewGameOpensTheTutorialAndTheSlimeAppearsOnlyWhenItCloses) {
    writeLevels(1);
    // The automatic start is off because the tutorial has to be in the scene before the level
    // loads. The test then starts the load itself.
    buildScene(/*autoStart=*/false);
    tutorial& tut = addTutorial();
    frames(1);
    manager->startLoadLevel();
    // A frame lasts 0.02 s here, so this is 2 s with the tutorial open. The player's slime must
    // still be missing after that time, not just in the first frame.
    frames(100);
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(level().index, 0);
    EXPECT_EQ(screens->state(), uiState::tutorial);
    EXPECT_EQ(tut.nowStep, 0);
    // The demonstration slime plays, and is never taken for the player.
    ASSERT_TRUE(tut.player[0]);
    EXPECT_EQ(tut.player[0]->name(), tutorial::kDemoSlimeName);
    EXPECT_FALSE(manager->nowPlayer);
    // The demonstration slime has a name of its own, so a search for "slime" finds nothing while
    // it plays.
    EXPECT_EQ(scene->find("slime"), nullptr);
    EXPECT_EQ(manager->cv->follow.get(), checkpoint(0).reviveTr.get()) << "the view waits at the start";

    // Closing the tutorial is what lets the player's slime appear. The frame after it also lets
    // the demonstration slime go, so the count below is exactly one.
    tut.close();
    frames(1);
    EXPECT_EQ(screens->state(), uiState::play);
    EXPECT_FALSE(tut.tutorialLevel);
    ASSERT_NE(slimeObject(), nullptr);
    EXPECT_EQ(slimeObject()->name(), "slime");
    EXPECT_EQ(slimeObject()->parent(), &manager->gameObject());
    EXPECT_EQ(manager->cv->follow.get(), slimeObject());
    EXPECT_EQ(slimesInScene(), 1);
    // spawnAt counts levels from 1, as the template files do, and checkpoints from 0. Level index
    // 0 is therefore spawnAt(1, 0).
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(1, 0)), kNear);
}

TEST_F(LevelTest, SavedLevelFourCheckpointTwoLoadsTemplateFiveAtItsThirdCheckpoint) {
    writeLevels(5);
    // Both saved numbers count from 0: level 4 is template 5, and checkpoint 2 is its third.
    savedAt(4, 2);
    buildScene();
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(level().index, 4);
    EXPECT_EQ(manager->nowLevel, 4);
    EXPECT_EQ(manager->startPointIndex, 2);
    EXPECT_EQ(screens->state(), uiState::play);
    ASSERT_NE(slimeObject(), nullptr);
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(5, 2)), kNear);
    // The camera must be confined to the outline of the level that was just loaded, so the two
    // references are compared by identity.
    EXPECT_EQ(manager->cc->boundingShape.get(), level().polyCollider.get());
    EXPECT_EQ(checkpoint(2).re->color, manager->checkpointGreen);
    EXPECT_EQ(level().machines, (std::vector<machine>{machine::redBar, machine::ice}));
    // The first placement of the slime is not a respawn and must not be logged as one. The death
    // test below relies on this when it counts exactly one "revive".
    EXPECT_FALSE(log::contains("revive"));
}

TEST_F(LevelTest, ADeathKeepsTheCollectedCoinsCountedAndBringsEveryCoinBack) {
    writeLevels(1);
    savedAt(0, 1);
    buildScene();
    ASSERT_NE(slimeObject(), nullptr);
    ASSERT_EQ(coins().size(), 4u);
    std::vector<coin*> first = coins();
    // The trigger handlers are called directly instead of moving the slime into the coins, so no
    // physics step decides which coin is hit.
    for (int i = 0; i < 3; ++i) first[size_t(i)]->onTriggerEnter(slimeCollider());
    // Four calls on three different coins have to give 3.
    first[0]->onTriggerEnter(slimeCollider());  // a coin counts once
    EXPECT_EQ(record().coin, 3);
    // Kept for an address comparison and not dereferenced after the respawn, because the old slime
    // may be gone by then.
    SceneObject* before = slimeObject();

    pit().onTriggerEnter(slimeCollider());
    // One frame lets objects marked for destruction disappear. Without it the coin and slime
    // counts could include both the old and the new ones.
    frames(1);
    EXPECT_TRUE(log::contains("revive"));
    EXPECT_EQ(record().coin, 3);
    ASSERT_EQ(coins().size(), 4u);
    for (coin* c : coins()) EXPECT_FALSE(c->get);
    EXPECT_NE(slimeObject(), before);
    EXPECT_EQ(slimesInScene(), 1);
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(1, 1)), kNear);

    // The coins are fetched again, since the pointers in first belong to the group that the
    // respawn replaced. The total goes from 3 to 4, so a fresh coin does not remember that its
    // predecessor was taken.
    coins()[0]->onTriggerEnter(slimeCollider());  // back after the respawn, it counts again
    EXPECT_EQ(record().coin, 4);

    // Something else than the slime falling in changes nothing.
    SceneObject& crate = scene->createObject("crate");
    auto& box = crate.addComponent<BoxCollider>();
    pit().onTriggerEnter(box);
    // The count is still the 1 from the slime's own fall, so the crate caused no second respawn.
    EXPECT_EQ(log::count("revive"), 1);
}

TEST_F(LevelTest, AReachedCheckpointIsTakenAtOnceOrOfferedOnTheUnlockPanel) {
    struct Case {
        const char* name;
        int price;
        int adTimes;
        bool noAd;
        bool unlockedBefore;
        bool testMode;
        bool paused;
        bool offered;
    };
    // The panel is expected when there is a price and none of the four exemptions holds: enough
    // ads watched, ad-free, unlocked before, or test mode. Pausing does not change that answer, it
    // only changes what the screen must do.
    const Case cases[] = {
        {"free", 0, 0, false, false, false, false, false},
        {"priced, ads watched to the free count", 3, 5, false, false, false, false, false},
        {"priced, ad-free", 3, 0, true, false, false, false, false},
        {"priced, unlocked before", 3, 0, false, true, false, false, false},
        {"priced, test mode", 3, 0, false, false, true, false, false},
        {"priced, locked", 3, 0, false, false, false, false, true},
        {"priced, locked, while paused", 3, 0, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and set up by hand between rows, because gtest does so once per
        // test and not once per row.
        TearDown();
        SetUp();
        // The first checkpoint costs nothing in any row. The slime starts there, and the touched
        // checkpoint 1 carries the row's price.
        writeLevels(1, {0, c.price, c.price});
        savedAt(0, 0, c.adTimes, c.noAd);
        buildScene();
        ASSERT_NE(slimeObject(), nullptr);
        // Test mode is switched on after the scene is built, so the level still comes from its
        // template as in the other rows. Set earlier, the manager would expect a level placed in
        // the scene.
        manager->test = c.testMode;
        // The flag is set in the save after the level is built, so the manager has to ask the save
        // at the moment of the touch.
        if (c.unlockedBefore) saves().changelevelSave(0, 1);
        if (c.paused) {
            screens->onPauseButton();
            ASSERT_EQ(screens->state(), uiState::pause);
        }
        checkpoint(1).onTriggerEnter(slimeCollider());

        EXPECT_EQ(screens->unlockPanelOpen(), c.offered);
        // An offer alone changes nothing: the respawn point in the manager and in the save stay at
        // 0 until the checkpoint is paid for.
        EXPECT_EQ(manager->startPointIndex, c.offered ? 0 : 1);
        EXPECT_EQ(record().nowRevivePoint, c.offered ? 0 : 1);
        EXPECT_EQ(saves().getRevivePoint(0, 1), !c.offered);
        // White is the colour of a checkpoint not yet taken. A taken one turns green, and the one
        // it replaces turns gray.
        EXPECT_EQ(checkpoint(1).re->color, c.offered ? Color::white() : manager->checkpointGreen);
        if (!c.offered) {
            EXPECT_EQ(checkpoint(0).re->color, manager->checkpointGray);
        }
        if (c.offered) {
            EXPECT_EQ(panel->index, 1);
            EXPECT_EQ(panel->coinNedded, 3);
        }
        // An offer made during a pause replaces the pause screen and sets the time scale back to
        // 1.
        if (c.paused) {
            EXPECT_EQ(screens->state(), uiState::checkPoint);
            EXPECT_EQ(Time::timeScale(), 1.f);
        }

        // Bought on the panel: the respawn point moves there.
        if (c.offered) {
            // Calls the manager directly in place of the panel's purchase, so this checks the move
            // and its saving, not the payment.
            manager->changeRevivePoint(1);
            EXPECT_EQ(manager->startPointIndex, 1);
            EXPECT_EQ(record().nowRevivePoint, 1);
            EXPECT_TRUE(saves().getRevivePoint(0, 1));
        }
    }
}

TEST_F(LevelTest, ACheckpointReportsOnceIn2SecondsAndNotWhileTheUnlockPanelIsOpen) {
    // Checkpoint 1 is free and can report without a panel. Checkpoint 2 has a price, so touching
    // it opens the panel needed for the second half.
    writeLevels(1, {0, 0, 3});
    savedAt(0, 1);
    buildScene();
    revivePoint& free = checkpoint(1);
    revivePoint& priced = checkpoint(2);
    manager->startPointIndex = 0;  // so that a report shows in the respawn point

    free.onTriggerEnter(slimeCollider());
    EXPECT_EQ(manager->startPointIndex, 1);
    // Set back before each touch. The index would otherwise already be 1, and an accepted report
    // would look the same as a refused one.
    manager->startPointIndex = 0;
    frames(50);  // 1 s
    free.onTriggerEnter(slimeCollider());
    EXPECT_EQ(manager->startPointIndex, 0) << "touched again within 2 s";
    // 50 + 55 frames make 2.1 s since the first touch. The refused touch at 1 s must not have
    // restarted the wait, or this one would be refused as well.
    frames(55);  // past 2 s since the first touch
    free.onTriggerEnter(slimeCollider());
    EXPECT_EQ(manager->startPointIndex, 1);

    // The free checkpoint was touched an instant ago, yet this one reports: the 2 s wait belongs
    // to each checkpoint on its own.
    priced.onTriggerEnter(slimeCollider());
    ASSERT_TRUE(screens->unlockPanelOpen());
    manager->startPointIndex = 0;
    // 110 frames are 2.2 s, so the free checkpoint's own wait has run out and the open panel is
    // the one thing left that can refuse the touch.
    frames(110);
    free.onTriggerEnter(slimeCollider());
    EXPECT_EQ(manager->startPointIndex, 0) << "the open panel blocks checkpoints";
    EXPECT_FALSE(free.tri);
}

TEST_F(LevelTest, TheGoalLoadsTheNextLevelUnderTheWipeAndSavesIt) {
    writeLevels(2);
    savedAt(0, 2);
    buildScene();
    goal& g = theGoal();
    int raised = 0;
    // Counts how often the goal reports. Two touches in the same frame and a third 5 frames later
    // must add up to a single event, or the sequence would run more than once.
    g.getGoal.addListener([&](Vec3) { ++raised; });
    g.onTriggerEnter(slimeCollider());
    g.onTriggerEnter(slimeCollider());
    frames(5);
    g.onTriggerEnter(slimeCollider());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(manager->inGoalSequence());
    // The goal's position is kept at the touch, because the wipe 1.5 s later starts from there.
    EXPECT_EQ(manager->tempP, g.transform().position());

    screens->onPauseButton();
    EXPECT_EQ(screens->state(), uiState::play) << "no pause while the level ends";

    // Real time: slow motion does not stretch it.
    Time::setTimeScale(0.3f);
    // The 5 frames already run count towards the 75, which at 0.02 s each are 1.5 s since the
    // touch.
    frames(75 - 5);  // 1.5 s
    EXPECT_EQ(screens->lastWipe().count, 1);
    EXPECT_EQ(screens->lastWipe().colour, screens->redColour);
    EXPECT_EQ(screens->lastWipe().from, g.transform().position().xy());
    // The wipe alone saves nothing. Progress moves at 2.0 s, together with the removal of the old
    // level.
    EXPECT_EQ(record().nowLevel, 0);
    frames(25);  // 2.0 s: the level goes, progress is saved
    EXPECT_TRUE(log::contains("next"));
    EXPECT_EQ(record().nowLevel, 1);
    EXPECT_EQ(record().nowRevivePoint, 0);
    // The new level's first checkpoint is unlocked in the same step, so the saved position points
    // at one the player owns.
    EXPECT_TRUE(saves().getRevivePoint(1, 0));
    EXPECT_FALSE(manager->nowLevelInstance);
    // 2.25 s falls between frames 112 and 113, so 100 + 13 is the first whole frame past it.
    frames(13);  // 2.25 s: the next level is there
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(level().index, 1);
    EXPECT_TRUE(log::contains("load"));
    EXPECT_FALSE(manager->inGoalSequence());
    ASSERT_NE(slimeObject(), nullptr);
    frames(1);
    EXPECT_EQ(slimesInScene(), 1);
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(2, 0)), kNear);
    // Four coins, not eight: the old level's group went away with its level.
    EXPECT_EQ(coins().size(), 4u);
}

// An offer left open is for a checkpoint of the level that goes: the next level starts without it.
TEST_F(LevelTest, AnUnlockOfferLeftOpenClosesWhenTheNextLevelLoads) {
    writeLevels(2, {0, 3, 3});
    savedAt(0, 0);
    buildScene();
    checkpoint(1).onTriggerEnter(slimeCollider());
    ASSERT_TRUE(screens->unlockPanelOpen());
    theGoal().onTriggerEnter(slimeCollider());
    // The touch leaves the offer open, so the panel is still up when the sequence starts. 113
    // frames are 2.26 s, just past the load at 2.25 s.
    frames(113);  // the goal sequence and the next level's build
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(level().index, 1);
    EXPECT_FALSE(screens->unlockPanelOpen());
    EXPECT_FALSE(saves().getRevivePoint(0, 1)) << "closing it unlocks nothing";
}

TEST_F(LevelTest, TheGoalOfTheLastLevelReturnsToLevelSelectAndKeepsTheSave) {
    writeLevels(2);
    savedAt(1, 1, 0, false, 2);
    buildScene(true, 2);
    theGoal().onTriggerEnter(slimeCollider());
    // 120 frames are 2.4 s, past the 2.25 s at which a next level would have appeared.
    frames(120);
    EXPECT_EQ(screens->state(), uiState::levelSelect);
    EXPECT_FALSE(manager->nowLevelInstance);
    EXPECT_EQ(slimesInScene(), 0);
    // The position is still level 1, checkpoint 1. Finishing the last level must not move the save
    // to a level that is not there.
    EXPECT_EQ(record().nowLevel, 1);
    EXPECT_EQ(record().nowRevivePoint, 1);
    EXPECT_FALSE(log::contains("next"));
    EXPECT_FALSE(log::contains("load"));
    // With no slime left to follow, the camera goes back to the origin, 10 units in front of the
    // scene.
    EXPECT_EQ(manager->cv->transform().position(), (Vec3{0, 0, -10}));
}

TEST_F(LevelTest, ExitDuringTheGoalSequenceCancelsTheNextLevel) {
    writeLevels(2);
    savedAt(0, 1);
    buildScene();
    // The three exits come at 0.2 s, 1.8 s and 2.1 s. The wipe is at 1.5 s, the switch at 2.0 s
    // and the load at 2.25 s, so each exit falls into a different gap.
    for (int exitAtFrame : {10, 90, 105}) {  // before the wipe, after it, between switch and load
        SCOPED_TRACE(exitAtFrame);
        // The first round still has the level from buildScene. Later rounds start on the level
        // select screen, where the previous exit left them, and have to enter level 0 again.
        if (screens->state() == uiState::levelSelect) {
            screens->go({0, 0});
            frames(26);  // the level comes under the wipe
        }
        ASSERT_TRUE(manager->nowLevelInstance);
        theGoal().onTriggerEnter(slimeCollider());
        frames(exitAtFrame);
        screens->onExitButton();
        // 4 s are longer than the whole sequence, so a load that was delayed but not cancelled
        // would show up here.
        frames(200);
        EXPECT_EQ(screens->state(), uiState::levelSelect);
        EXPECT_FALSE(manager->nowLevelInstance);
        EXPECT_EQ(slimesInScene(), 0);
        // The history is not cleared between rounds, so a "load" from an earlier round would fail
        // this as well.
        EXPECT_FALSE(log::contains("load"));
        EXPECT_FALSE(manager->inGoalSequence());
        // Frame 105 is past the switch: the new level was saved before the exit.
        if (exitAtFrame < 100) {
            EXPECT_EQ(record().nowLevel, 0);
        }
        // The last round has already saved level 1, so the position is put back. The level goes
        // first, because changing it resets the checkpoint to 0.
        saves().changeLevel(0);
        saves().changeRevive(1);
    }
}

TEST_F(LevelTest, ASavedPositionTheGameDoesNotHaveIsCorrectedAndSaved) {
    struct Case {
        const char* name;
        int savedLevel, savedCheckpoint;
        int level, checkpoint;
    };
    // Two levels exist, so 0 and 1 are valid. A wrong level is moved to the nearest valid one and
    // its checkpoint dropped: 8, 2 becomes 1, 0. With a valid level the checkpoint alone is
    // corrected: 7 becomes 2 and -2 becomes 0.
    const Case cases[] = {
        {"level beyond the shipped ones", 8, 2, 1, 0},
        {"negative level", -3, 1, 0, 0},
        {"checkpoint beyond the level's", 1, 7, 1, 2},
        {"negative checkpoint", 1, -2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeLevels(2);
        savedAt(c.savedLevel, c.savedCheckpoint);
        buildScene();
        ASSERT_TRUE(manager->nowLevelInstance);
        EXPECT_EQ(level().index, c.level);
        EXPECT_EQ(manager->startPointIndex, c.checkpoint);
        ASSERT_NE(slimeObject(), nullptr);
        EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(c.level + 1, c.checkpoint)), kNear);
        bool warned = false;
        for (auto& line : log::history()) warned |= line.level == log::Level::Warning;
        EXPECT_TRUE(warned);
        // Saved: the next start is the corrected one, without a warning.
        EXPECT_EQ(record().nowLevel, c.level);
        EXPECT_EQ(record().nowRevivePoint, c.checkpoint);
        // A second manager reads the file from disk. The checks above see the record in memory,
        // which could be right without having been written.
        saveManager reread;
        reread.setDataDirectory((root_ / "saves").string());
        reread.loadsave();
        EXPECT_EQ(reread.nowsave.nowLevel, c.level);
        EXPECT_EQ(reread.nowsave.nowRevivePoint, c.checkpoint);
    }
}

TEST_F(LevelTest, AMissingTemplateIsAnErrorAndLevelSelectComesBack) {
    struct Case {
        const char* name;
        int savedLevel;
        bool removeLevelOne, removeCoinsOne, breakLevelOne;
        bool viaGoal;  // the missing one is the next level
    };
    // The first three rows fail while the saved level loads. The last one loads template 2
    // normally and fails when its goal asks for a third template, which writeLevels(2) did not
    // write.
    const Case cases[] = {
        {"no level template at all", 0, true, false, false, false},
        {"no coin group", 0, false, true, false, false},
        {"a broken level template", 0, false, false, true, false},
        {"the next level is missing", 1, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeLevels(2);
        if (c.removeLevelOne) fs::remove(root_ / "data/resources/level/t/1.json");
        if (c.removeCoinsOne) fs::remove(root_ / "data/resources/level/t/coin/1.json");
        // The file exists and is valid JSON, but index is a text where a number belongs, so the
        // failure comes from reading the component.
        if (c.breakLevelOne) writeResource("level/t/1", R"({"name": "level 1", "components": [{"type": "Level", "index": "one"}]})");
        savedAt(c.savedLevel, 1);
        buildScene();
        if (c.viaGoal) {
            ASSERT_TRUE(manager->nowLevelInstance);
            theGoal().onTriggerEnter(slimeCollider());
            frames(120);
        }
        bool error = false;
        for (auto& line : log::history()) error |= line.level == log::Level::Error;
        EXPECT_TRUE(error);
        EXPECT_EQ(screens->state(), uiState::levelSelect);
        EXPECT_FALSE(manager->nowLevelInstance);
        EXPECT_EQ(slimesInScene(), 0);
        // A failed load must not move the saved position, so the player can resume there once the
        // files are complete.
        EXPECT_EQ(record().nowLevel, c.savedLevel) << "the saved level stays";
    }
}

TEST_F(LevelTest, ACollectedCoinTakesOnlyItselfOrItsOwnWrapperAway) {
    // The coin file is replaced after writeLevels, which writes its own, and before buildScene,
    // which loads it.
    writeLevels(1);
    // Level 1's coins: two directly in the group, one wrapped in a holder of its own.
    writeResource("level/t/coin/1", R"({"name": "coins", "children": [
        {"name": "a", "components": [{"type": "CircleCollider", "isTrigger": true, "radius": 0.3}, {"type": "coin"}]},
        {"name": "b", "components": [{"type": "CircleCollider", "isTrigger": true, "radius": 0.3}, {"type": "coin"}]},
        {"name": "holder", "children": [
          {"name": "c", "components": [{"type": "CircleCollider", "isTrigger": true, "radius": 0.3}, {"type": "coin"}]}]}]})");
    savedAt(0, 1);
    buildScene();
    SceneObject& group = *level().coin;
    // Coin a sits directly in the group and goes alone. Coin c takes its holder with it, as an
    // empty holder would otherwise stay behind.
    group.findChild("a")->getComponent<coin>()->deleMyself();
    group.findChild("holder/c")->getComponent<coin>()->deleMyself();
    frames(1);
    ASSERT_TRUE(level().coin);
    EXPECT_EQ(group.findChild("a"), nullptr);
    EXPECT_NE(group.findChild("b"), nullptr);
    EXPECT_EQ(group.findChild("holder"), nullptr);
    // The last coin directly in the group: the group stays.
    group.findChild("b")->getComponent<coin>()->deleMyself();
    frames(1);
    EXPECT_TRUE(level().coin);
}

TEST_F(LevelTest, TheCoinCounterShowsTheTotalAndFollowsIt) {
    writeLevels(1);
    savedAt(0, 1);
    buildScene();
    // The coins are added before the display exists, so it has to read the total when it becomes
    // active and cannot rely on change events alone.
    saves().addCoin(7);
    SceneObject& o = scene->createObject("coins shown");
    auto& text = o.addComponent<Text>();
    // The object is inactive while it is put together, so coinShow does not start before its text
    // reference is set.
    o.setActive(false);
    auto& show = o.addComponent<coinShow>();
    show.coinAccount = &text;
    o.setActive(true);
    EXPECT_EQ(text.text, "7");
    frames(1);
    coins()[0]->onTriggerEnter(slimeCollider());
    // No frame runs between the coin and this check: 7 + 1 must be shown as soon as the total
    // changes.
    EXPECT_EQ(text.text, "8");
}

TEST_F(LevelTest, ACommandLineStartPlaysThatCheckpointWithoutTheTutorial) {
    writeLevels(2);
    // Level and checkpoint, both from 0. The value is static, so it is set before the scene is
    // built and the manager takes it from there. No position is saved, which would otherwise mean
    // the tutorial.
    levelMananger::directStart = {1, 2};
    buildScene();
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(level().index, 1);
    EXPECT_EQ(screens->state(), uiState::play);
    ASSERT_NE(slimeObject(), nullptr);
    EXPECT_EQ(record().nowLevel, 1);
    EXPECT_EQ(record().nowRevivePoint, 2);
    EXPECT_TRUE(saves().getRevivePoint(1, 2));
    // Because the value is static it would outlive this scene, and a second start would jump to
    // the same checkpoint again.
    EXPECT_EQ(levelMananger::directStart.level, -1) << "used once";

    // A level the game does not have: its last level, from the start, saved, with one warning.
    TearDown();
    SetUp();
    writeLevels(2);
    levelMananger::directStart = {6, 2};
    buildScene();
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(level().index, 1);
    EXPECT_EQ(manager->startPointIndex, 0);
    EXPECT_EQ(record().nowLevel, 1);
    EXPECT_EQ(record().nowRevivePoint, 0);
    int warnings = 0;
    // Adds 1 for each warning. Level 6 and its checkpoint 2 are corrected together, so the count
    // must be one and not two.
    for (auto& line : log::history()) warnings += line.level == log::Level::Warning;
    EXPECT_EQ(warnings, 1);
}

TEST_F(LevelTest, TestModePlaysTheLevelPlacedUnderTheManagerWithTheSlimeInTheScene) {
    writeLevels(3);
    scene = std::make_unique<Scene>("test mode");
    SceneObject& save = scene->createObject("saveManager");
    save.addComponent<saveManager>();
    SceneObject& lm = scene->createObject("levelMananger");
    // The manager stays inactive until its prefab, level and slime are in place, because
    // activating it is what makes it look for them.
    lm.setActive(false);
    manager = &lm.addComponent<levelMananger>();
    manager->test = true;
    std::string error;
    ASSERT_TRUE(manager->playerPrefab.load("slime", error)) << error;
    auto placed = Resources::load<Template>("level/t/3", error);
    ASSERT_TRUE(placed) << error;
    ASSERT_TRUE(scene->instantiate(*placed, &lm, &error)) << error;
    ASSERT_TRUE(scene->instantiate(*manager->playerPrefab, spawnAt(3, 1), 0, nullptr, &error)) << error;
    lm.setActive(true);
    frames(2);
    ASSERT_NE(slimeObject(), nullptr);
    EXPECT_EQ(slimeObject()->name(), "slime");
    // The number comes from the placed level itself, template 3 with index 2. The save is new and
    // would say 0.
    EXPECT_EQ(manager->nowLevel, 2);
    EXPECT_EQ(manager->startPoints.size(), 3u);

    // Priced checkpoints unlock without a panel; the death zones and the goal are wired.
    checkpoint(2).onTriggerEnter(slimeCollider());
    EXPECT_EQ(manager->startPointIndex, 2);
    pit().onTriggerEnter(slimeCollider());
    EXPECT_TRUE(log::contains("revive"));
    frames(1);
    ASSERT_NE(slimeObject(), nullptr);
    // The respawn uses checkpoint 2, reached a moment ago, and not checkpoint 1, where the slime
    // was placed.
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(3, 2)), kNear);
    theGoal().onTriggerEnter(slimeCollider());
    EXPECT_TRUE(manager->inGoalSequence());
}

TEST_F(LevelTest, TheStandAloneRespawnZoneReplacesThePlayerAtItsStart) {
    scene = std::make_unique<Scene>("respawn zone");
    SceneObject& camera = scene->createObject("Camera");
    auto& cam = camera.addComponent<gameCamera>();
    SceneObject& start = scene->createObject("start");
    start.transform().setPosition({4, 5, 0});
    SceneObject& zone = scene->createObject("zone");
    auto& back = zone.addComponent<backToStartPoint>();
    back.startPoint = &start;
    std::string error;
    ASSERT_TRUE(back.player.load("slime", error)) << error;
    SceneObject* hero = scene->instantiate(*back.player, Vec3{-3, -3, 0}, 0, nullptr, &error);
    ASSERT_TRUE(hero) << error;
    // A name unlike the prefab's shows below that the replacement takes over the old player's
    // name.
    hero->setName("hero");
    frames(1);
    // The zone was never given a camera. It has found the one in the scene by itself within the
    // first frame.
    EXPECT_EQ(back.cam.get(), &cam);

    SceneObject& rock = scene->createObject("rock");
    back.onTriggerEnter(rock.addComponent<BoxCollider>());
    // Any collider is logged on entry, but the rock must not cause a replacement.
    EXPECT_EQ(log::count("enter"), 1);
    EXPECT_FALSE(log::contains("change taget"));

    back.onTriggerEnter(*hero->getComponent<Collider>());
    EXPECT_TRUE(log::contains("change taget"));
    // The old player is marked and still exists at this point, which is why it can be asked. The
    // camera must already follow the new one.
    EXPECT_TRUE(hero->destroyPending());
    ASSERT_TRUE(cam.target);
    EXPECT_EQ(cam.target->name(), "hero");
    EXPECT_EQ(cam.target->parent(), &start);
    EXPECT_EQ(cam.target->transform().position(), start.transform().position());
}

}  // namespace
}  // namespace slime::test
