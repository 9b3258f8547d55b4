// A level file saved while the level is played: rebuilt in place, the slime at the current
// checkpoint; a broken save keeps the running level and shows why until a good save follows.
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include "progress/level_file_watcher.h"
#include "progress/level_fixture.h"

namespace slime::test {
namespace {

struct LevelFileWatcherTest : LevelTest {
    levelFileWatcher* watcher = nullptr;
    Text* message = nullptr;
    SceneObject* panel = nullptr;

    void addWatcher() {
        SceneObject& w = scene->createObject("level file watcher");
        panel = &scene->createObject("panel", &w);
        message = &scene->createObject("message", panel).addComponent<Text>();
        watcher = &w.addComponent<levelFileWatcher>();
        watcher->panel = panel;
        watcher->message = message;
        frames(1);
        watcher->check();  // the files as they are while the level runs
    }
    // Saved as an editor saves: new contents, a later modification time.
    void save(const std::string& path, const std::string& text) {
        const fs::path file = root_ / "data/resources" / (path + ".json");
        const auto before = fs::last_write_time(file);
        std::ofstream(file) << text;
        fs::last_write_time(file, before + std::chrono::seconds(2));
    }
    bool levelHas(const std::string& name) const { return level().gameObject().findChild(name) != nullptr; }
    bool errorLogged() const {
        for (auto& line : log::history())
            if (line.level == log::Level::Error) return true;
        return false;
    }
};

TEST_F(LevelFileWatcherTest, ASavedLevelReloadsInPlaceAndABrokenOneKeepsTheRunningLevel) {
    writeLevels(1, {0, 0, 0});
    savedAt(0, 1);
    buildScene();
    addWatcher();
    ASSERT_TRUE(manager->nowLevelInstance);
    Level* first = &level();
    EXPECT_FALSE(panel->activeSelf());
    const std::string ledge = R"(, {"name": "new ledge", "tag": "ground", "transform": {"position": [30, 3, 0]},
                                    "components": [{"type": "BoxCollider", "size": [4, 1]}]})";

    // A good save: the new level runs, the old one is gone, the slime is back at checkpoint 1.
    frames(30);
    save("level/t/1", levelTemplate(1, {0, 0, 0}, ledge));
    watcher->check();
    frames(1);
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_NE(&level(), first);
    EXPECT_TRUE(levelHas("new ledge"));
    EXPECT_EQ(slimesInScene(), 1);
    EXPECT_EQ(manager->startPointIndex, 1);
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(1, 1)), 0.5f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(errorLogged());
    Level* second = &level();

    // A broken save: nothing changes in play; the reason is logged and on screen.
    save("level/t/1", R"({"name": "level 1", "components": [{"type": "Level", "indx": 0}]})");
    watcher->check();
    frames(1);
    ASSERT_TRUE(manager->nowLevelInstance);
    EXPECT_EQ(&level(), second);
    EXPECT_EQ(slimesInScene(), 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NE(message->text.find("indx"), std::string::npos) << message->text;
    EXPECT_TRUE(errorLogged());
    watcher->check();  // unchanged since: not tried again
    EXPECT_EQ(&level(), second);

    // The coin file counts as the level's: saving it (and the level fixed) reloads, the message goes.
    log::clearHistory();
    save("level/t/1", levelTemplate(1, {0, 0, 0}));
    save("level/t/coin/1", coinTemplate(1, 6));
    watcher->check();
    frames(1);
    EXPECT_NE(&level(), second);
    EXPECT_FALSE(levelHas("new ledge"));
    EXPECT_EQ(coins().size(), 6u);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(errorLogged());
}

// A level whose new file drops the checkpoint the slime was at: it restarts at the last one left.
TEST_F(LevelFileWatcherTest, AReloadWithFewerCheckpointsRestartsAtTheLastOneLeft) {
    writeLevels(1, {0, 0, 0});
    savedAt(0, 2);
    buildScene();
    addWatcher();
    save("level/t/1", levelTemplate(1, {0, 0}));
    watcher->check();
    frames(1);
    EXPECT_EQ(manager->startPointIndex, 1);
    EXPECT_LT(Vec2::distance(slimeAt(), spawnAt(1, 1)), 0.5f);
}

// A new game waits for the tutorial to close before the slime appears: a reload keeps it waiting.
TEST_F(LevelFileWatcherTest, AReloadDuringTheTutorialLeavesTheSlimeToTheTutorial) {
    writeLevels(1);
    buildScene(/*autoStart=*/false);
    tutorial& tut = addTutorial();
    frames(1);
    manager->startLoadLevel();
    addWatcher();
    frames(1);
    ASSERT_EQ(screens->state(), uiState::tutorial);
    save("level/t/1", levelTemplate(1, {0, 3, 3}, R"(, {"name": "new ledge"})"));
    watcher->check();
    frames(1);
    EXPECT_TRUE(levelHas("new ledge"));
    EXPECT_EQ(scene->find("slime"), nullptr) << "only the tutorial's own slime plays";
    tut.close();
    frames(1);
    EXPECT_NE(slimeObject(), nullptr) << "the tutorial's end brings the slime into the new level";
}

}  // namespace
}  // namespace slime::test
