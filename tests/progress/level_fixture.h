#pragma once
// A data folder of its own with small generated level templates (head "t"), beside the game's
// slime, prefabs, materials and textures, and a play scene built in code: save manager, camera, the level
// manager, the screens and the unlock panel (no tutorial: a new game plays at once). Touches are delivered to the level objects' trigger callbacks
// with the slime's own collider, as the physics step does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "physics/wobbo_body.h"
#include "platform/camera/camera_confiner.h"
#include "platform/camera/follow_camera.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "player/jump.h"
#include "progress/coin.h"
#include "progress/goal.h"
#include "progress/level.h"
#include "progress/level_mananger.h"
#include "progress/revive_point.h"
#include "progress/save_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "ui/tutorial.h"
#include "ui/ui_manager.h"
#include "ui/unlock_checkpoint.h"
#include "fresh_start.h"

namespace slime::test {

namespace fs = std::filesystem;

// Where checkpoint k of level n stands: levels and checkpoints are spread apart so that a
// position tells which one it is.
inline Vec2 checkpointAt(int level, int k) { return {float(level * 100 + k * 10), 0}; }
// Where the slime appears from a checkpoint: beside it, clear of its trigger, resting on the floor.
constexpr Vec2 kSpawnOffset{3, 0.2f};
inline Vec2 spawnAt(int level, int k) { return checkpointAt(level, k) + kSpawnOffset; }

// Level template n: three checkpoints (prices in `prices`), a floor, a death pit, the goal, and its
// coin group placed as a prefab. `extra` is appended to the Level's children.
inline std::string levelTemplate(int n, std::vector<int> prices = {0, 3, 3}, const std::string& extra = "") {
    std::string points, children;
    for (size_t k = 0; k < prices.size(); ++k) {
        const std::string name = k == 0 ? "start" : "checkpoint " + std::to_string(k);
        const Vec2 at = checkpointAt(n, int(k));
        points += (k ? ", \"" : "\"") + name + "\"";
        children += R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(at.x) + ", " +
                    std::to_string(at.y) + R"(, 0]},
          "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2]},
                         {"type": "SpriteRenderer"},
                         {"type": "revivePoint", "index": )" + std::to_string(k) + R"(, "re": ")" + name +
                    R"(", "co": ")" + name + R"(", "coin": )" + std::to_string(prices[k]) + R"(, "reviveTr": ")" +
                    name + R"(/spawn"}],
          "children": [{"name": "spawn", "transform": {"position": [3, 0.2, 0]}}]},
        )";
    }
    const float x = float(n * 100);
    return R"({"name": "level )" + std::to_string(n) + R"(",
      "components": [{"type": "Level", "index": )" + std::to_string(n - 1) + R"(, "coin": "coins",
                      "reviveBox": "deaths", "savePoints": [)" + points + R"(], "polyCollider": "bounds",
                      "goal": "goal", "machines": [0, 4]}],
      "children": [
        )" + children + R"(
        {"name": "bounds", "components": [{"type": "PolygonCollider", "isTrigger": true,
          "points": [[)" + std::to_string(x - 20) + R"(, -10], [)" + std::to_string(x + 60) + R"(, -10], [)" +
           std::to_string(x + 60) + R"(, 20], [)" + std::to_string(x - 20) + R"(, 20]]}]},
        {"name": "floor", "tag": "ground", "transform": {"position": [)" + std::to_string(x + 20) + R"(, -2, 0]},
         "components": [{"type": "BoxCollider", "size": [80, 2]}]},
        {"name": "deaths", "children": [{"name": "pit", "transform": {"position": [)" + std::to_string(x + 5) +
           R"(, -8, 0]}, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2]},
                                        {"type": "reviveBox"}]}]},
        {"name": "goal", "transform": {"position": [)" + std::to_string(x + 40) + R"(, 0, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2]}, {"type": "goal"}]},
        {"prefab": "level/t/coin/)" + std::to_string(n) + R"(", "name": "coins"}
        )" + extra + R"(
      ]})";
}

// Coin group n: `count` coins in a row above the floor, each directly in the group.
inline std::string coinTemplate(int n, int count = 4) {
    std::string coins;
    for (int i = 0; i < count; ++i)
        coins += std::string(i ? "," : "") + R"({"name": "coin )" + std::to_string(i + 1) +
                 R"(", "transform": {"position": [)" + std::to_string(n * 100 + 2 + i) + R"(, 3, 0]},
           "components": [{"type": "CircleCollider", "isTrigger": true, "radius": 0.3}, {"type": "coin"}]})";
    return R"({"name": "coins", "children": [)" + coins + "]}";
}

class LevelTest : public ::testing::Test {
public:
    void SetUp() override {
        test::startFresh();
        previousData_ = Resources::dataRoot();
        previousSaves_ = persistentDataPath();
        static int runs = 0;
        root_ = fs::temp_directory_path() / ("slime-levels-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data/resources/level/t/coin");
        fs::create_directories(root_ / "saves");
        // Everything of the game's data but its levels.
        const fs::path source = fs::path(SLIME_SOURCE_DIR) / "data";
        for (const char* shared : {"textures", "sounds"}) fs::create_symlink(source / shared, root_ / "data" / shared);
        for (const auto& entry : fs::directory_iterator(source / "resources"))
            if (entry.path().filename() != "level")
                fs::create_symlink(entry.path(), root_ / "data/resources" / entry.path().filename());
        Resources::setDataRoot((root_ / "data").string());
        setPersistentDataPath((root_ / "saves").string());
        levelManagerStartBefore_ = levelMananger::directStart;
        levelMananger::directStart = {};
    }
    void TearDown() override {
        scene.reset();
        levelMananger::directStart = levelManagerStartBefore_;
        Resources::setDataRoot(previousData_);
        setPersistentDataPath(previousSaves_);
        std::error_code ec;
        fs::remove_all(root_, ec);
        Time::reset();
        Input::reset();
    }

    void writeResource(const std::string& path, const std::string& text) {
        std::ofstream(root_ / "data/resources" / (path + ".json")) << text;
        Resources::clearCache();
    }
    // Levels 1 to count, each with its coin group.
    void writeLevels(int count, std::vector<int> prices = {0, 3, 3}) {
        for (int n = 1; n <= count; ++n) {
            writeResource("level/t/" + std::to_string(n), levelTemplate(n, prices));
            writeResource("level/t/coin/" + std::to_string(n), coinTemplate(n));
        }
    }

    // Starts the save file at this position (before the scene is built).
    void savedAt(int level, int checkpoint, int adTimes = 0, bool noAd = false, int levelAccount = 12) {
        saveManager m;
        m.levelAccount = levelAccount;
        m.setDataDirectory((root_ / "saves").string());
        m.creatNewSave();
        m.nowsave.nowLevel = level;
        m.nowsave.nowRevivePoint = checkpoint;
        m.nowsave.adTimes = adTimes;
        m.nowsave.noAd = noAd;
        ASSERT_TRUE(m.saving());
    }

    // The play scene. With autoStart the stand-in screens start the saved level at once.
    void buildScene(bool autoStart = true, int levelAccount = 12) {
        scene = std::make_unique<Scene>("level test");
        scene->system<InputSystem>();
        SceneObject& save = scene->createObject("saveManager");
        auto& sm = save.addComponent<saveManager>();
        sm.levelAccount = levelAccount;
        SceneObject& cam = scene->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>().orthographicSize = 6;
        auto& follow = cam.addComponent<FollowCamera>();
        follow.damping = {0, 0};
        auto& confiner = cam.addComponent<CameraConfiner>();
        SceneObject& lm = scene->createObject("levelMananger");
        manager = &lm.addComponent<levelMananger>();
        manager->head = "t";
        manager->cv = &follow;
        manager->cc = &confiner;
        std::string error;
        ASSERT_TRUE(manager->playerPrefab.load("slime", error)) << error;
        // The unlock panel: a rect at the screen's centre on a canvas of one unit per pixel.
        SceneObject& canvas = scene->createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& offer = scene->createObject("checkpoint offer", &canvas);
        offer.addComponent<RectTransform>();
        auto& group = offer.addComponent<CanvasGroup>();
        group.interactable = false;
        group.alpha = 0;
        panel = &offer.addComponent<unlockCheckpoint>();
        SceneObject& ui = scene->createObject("UiManager");
        screens = &ui.addComponent<UiManager>();
        screens->autoStart = autoStart;
        screens->unlockCheckpoint = panel;
        frames(1);
    }

    void frames(int n) { scene->runFrames(n, 0.02f); }
    // A tap on the screen (press and release within one frame), then the frame that reads it.
    void tap() {
        Input::queue({PointerEvent::Type::Down, {960, 540}, PointerEvent::kReplay});
        Input::queue({PointerEvent::Type::Up, {960, 540}, PointerEvent::kReplay});
        frames(1);
    }

    saveManager& saves() { return *saveManager::instance; }
    save& record() { return saveManager::instance->nowsave; }
    SceneObject* slimeObject() const { return manager->nowPlayer ? &manager->nowPlayer->gameObject() : nullptr; }
    Collider& slimeCollider() const { return *slimeObject()->getComponent<Collider>(); }
    Level& level() const { return *manager->nowLevelInstance; }
    revivePoint& checkpoint(int k) const { return *level().savePoints[size_t(k)]; }
    std::vector<coin*> coins() const { return level().coin->getComponentsInChildren<coin>(true); }
    reviveBox& pit() const { return *level().reviveBox->getComponentInChildren<reviveBox>(true); }
    goal& theGoal() const { return *level().goal; }
    // The slime's body centre now.
    Vec2 slimeAt() const { return manager->nowBody->Position(); }
    // The game's tutorial, with its level and demonstration slime, in a scene built without autoStart.
    tutorial& addTutorial() {
        auto& tut = scene->createObject("tutorial").addComponent<tutorial>();
        std::string error;
        EXPECT_TRUE(tut.tutorialLevelPre.load("tutorial/level", error)) << error;
        EXPECT_TRUE(tut.playerPre.load("slime", error)) << error;
        return tut;
    }
    int slimesInScene() const {
        int n = 0;
        for (Component* c : scene->allComponents())
            if (auto* j = dynamic_cast<jump*>(c); j && !j->destroyPending() && !j->gameObject().destroyPending()) ++n;
        return n;
    }

    std::unique_ptr<Scene> scene;
    levelMananger* manager = nullptr;
    UiManager* screens = nullptr;
    unlockCheckpoint* panel = nullptr;

protected:
    fs::path root_;

private:
    std::string previousData_, previousSaves_;
    DirectLevelStart levelManagerStartBefore_;
};

}  // namespace slime::test
