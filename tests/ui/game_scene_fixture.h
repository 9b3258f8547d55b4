#pragma once
// The game scene as the game starts it, on the game's own data, with a save folder of its own:
// taps go through the input system onto the buttons where they are drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/debug/debug_draw.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "progress/level_mananger.h"
#include "progress/save_manager.h"
#include "ui/level_select_bar.h"
#include "ui/ui_manager.h"

namespace slime::test {

class GameSceneTest : public ::testing::Test {
public:
    void SetUp() override {
        previousData_ = Resources::dataRoot();
        previousSaves_ = persistentDataPath();
        static int runs = 0;
        saves_ = std::filesystem::temp_directory_path() /
                 ("slime-screens-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
        std::filesystem::remove_all(saves_);
        std::filesystem::create_directories(saves_);
        setPersistentDataPath(saves_.string());
        Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");
        log::setEcho(false);
        log::clearHistory();
        debug::setEnabled(false);
        PhysicsWorld2D::setGravity({0, -9.81f});
        resetClock();
        Screen::setSize(1920, 1080);
    }
    void TearDown() override {
        scene.reset();
        setPersistentDataPath(previousSaves_);
        Resources::setDataRoot(previousData_);
        std::error_code ec;
        std::filesystem::remove_all(saves_, ec);
        resetClock();
    }
    static void resetClock() {
        Time::reset();
        Input::reset();
        levelMananger::directStart = {};
    }

    // Starts the game scene (again: a second run on the same save folder).
    void startGame() {
        scene.reset();
        resetClock();
        scene = std::make_unique<Scene>("game");
        scene->system<InputSystem>();
        std::string error;
        ASSERT_TRUE(loadSceneFile(*scene, "game", error)) << error;
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene->frame(0.02f);
    }
    // Runs until `seconds` of real time have passed.
    void seconds(float s) { frames(int(s / 0.02f + 0.5f)); }

    SceneObject& object(const std::string& path) const {
        SceneObject* o = scene->findIncludingInactive(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // The centre of an element on the screen, in pixels (y up).
    Vec2 centreOf(const std::string& path) const {
        Vec2 c[4];
        component<RectTransform>(path).worldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    // Press and release on a point in one frame.
    void tapAt(Vec2 p) {
        Input::queue({PointerEvent::Type::Down, p, PointerEvent::kReplay});
        Input::queue({PointerEvent::Type::Up, p, PointerEvent::kReplay});
        frames(1);
    }
    void tap(const std::string& path) { tapAt(centreOf(path)); }

    UiManager& ui() const { return *UiManager::instance; }
    levelSelectBar& bar() const { return *levelSelectBar::instance; }
    save& record() const { return saveManager::instance->nowsave; }
    // The save file as the next run reads it.
    save reread() const {
        saveManager m;
        m.setDataDirectory(saves_.string());
        m.loadsave();
        return m.nowsave;
    }

    static constexpr const char* kGo = "/Screens/start interface/level bar/viewport/content/left/level 1/group/go";
    static constexpr const char* kPause = "/Canvas/play interface/pause button";
    static constexpr const char* kResume = "/Screens/pause panel/card/resume";
    static constexpr const char* kExit = "/Screens/pause panel/card/exit";

    std::unique_ptr<Scene> scene;

protected:
    std::filesystem::path saves_;

private:
    std::string previousData_, previousSaves_;
};

}  // namespace slime::test
