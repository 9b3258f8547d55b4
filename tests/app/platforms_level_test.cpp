// The platforms level played through its recorded drags, one station at a time: the
// platforms_test scene started at the station's checkpoint (as `--level 1 --checkpoint K` starts
// the first three), the drags of tests/fixtures/replays/platforms_station_K.json fed through the
// input system, fixed 1/50 s frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mechanics/platforms/buttons.h"
#include "mechanics/platforms/color_blocks.h"
#include "physics/wobbo_body.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/replay.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/screen.h"
#include "progress/level.h"
#include "progress/level_mananger.h"

using namespace slime;
namespace fs = std::filesystem;

namespace {

// Gives each station test a fresh scene and save folder, and puts the process-wide settings back
// afterwards. A test calls play, which loads the scene at the station's checkpoint and hands
// control to the test's callback after each frame; the callback gathers extremes and flags that
// would be lost by the end. The scene stays alive until TearDown, so the test can then also
// inspect the final state. The slime and object lookups go through the level manager and therefore
// need play to have loaded the level.
class PlatformsLevel : public ::testing::Test {
public:
    void SetUp() override {
        log::setEcho(false);
        log::clearHistory();
        previousData_ = Resources::dataRoot();
        previousSaves_ = persistentDataPath();
        // The process id keeps test processes running side by side out of each other's saves; the
        // folder is emptied first in case an earlier process with the same id left one.
        saves_ = fs::temp_directory_path() / ("slime-platforms-" + std::to_string(getpid()));
        fs::remove_all(saves_);
        fs::create_directories(saves_);
        setPersistentDataPath(saves_.string());
        Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");
        Time::reset();
        Input::reset();
        Screen::setSize(1920, 1080);
        PhysicsWorld2D::setGravity({0, -9.81f});
    }
    void TearDown() override {
        // The scene goes first, while the data root and save folder it ran with are still in
        // place.
        scene.reset();
        // Static, so it would otherwise send the next scene loaded in this process to this
        // station.
        levelMananger::directStart = {};
        Resources::setDataRoot(previousData_);
        setPersistentDataPath(previousSaves_);
        std::error_code ec;
        fs::remove_all(saves_, ec);
        Time::reset();
        Input::reset();
    }

    // Plays station k's replay for `frames` frames; `each` runs after every frame.
    void play(int k, int frames, const std::function<void(int)>& each) {
        std::string text, error;
        const std::string file =
            std::string(SLIME_SOURCE_DIR) + "/tests/fixtures/replays/platforms_station_" + std::to_string(k) + ".json";
        ASSERT_TRUE(Resources::readTextFile(file, text)) << file;
        auto replay = std::make_shared<Replay>();
        ASSERT_TRUE(Replay::parse(text, file, *replay, error)) << error;
        scene = std::make_unique<Scene>("platforms test");
        scene->system<InputSystem>().setReplay(replay);
        // Level index from 0, then checkpoint. It is set before loading so that the level manager
        // finds it when it starts.
        levelMananger::directStart = {0, k};
        ASSERT_TRUE(loadSceneFile(*scene, "platforms_test", error)) << error;
        for (int frame = 1; frame <= frames; ++frame) {
            scene->frame(1.f / 50.f);
            // Frames without a body add no point, so an index in the trace matches a frame number
            // only while the slime has been there throughout.
            if (levelMananger::instance->nowBody) trace.push_back(slime());
            each(frame);
        }
        for (auto& line : log::history()) EXPECT_NE(line.level, log::Level::Error) << line.text;
    }
    // Needs a living slime: nowBody is dereferenced unchecked.
    Vec2 slime() const { return levelMananger::instance->nowBody->Position(); }
    // The path is relative to the current level's root object and is resolved anew on each call.
    SceneObject& object(const std::string& path) const {
        SceneObject* o = levelMananger::instance->nowLevelInstance->gameObject().findChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // The slime's path, for failure messages: every tenth frame.
    std::string path() const {
        std::string s;
        // One point per 0.2 s, each number cut to five characters: 12.345678 becomes 12.34 and
        // -0.250000 becomes -0.25.
        for (size_t i = 0; i < trace.size(); i += 10)
            s += "(" + std::to_string(trace[i].x).substr(0, 5) + ", " + std::to_string(trace[i].y).substr(0, 5) + ") ";
        return s;
    }

    std::unique_ptr<Scene> scene;
    std::vector<Vec2> trace;

private:
    std::string previousData_, previousSaves_;
    fs::path saves_;
};

TEST_F(PlatformsLevel, TheShuttleCarriesTheSlimeOverThePitAndItHopsOff) {
    float carriedTo = 0;
    play(1, 260, [&](int frame) {
        // Stops at frame 160, 3.2 s in, so that distance covered later by hopping off is not
        // credited to the ride.
        if (frame < 160) carriedTo = std::max(carriedTo, slime().x);
    });
    EXPECT_GT(carriedTo, 14) << path();
    EXPECT_GT(slime().x, 19) << "on the ground beyond the pit: " << path();
    // 0.88 is the height of the slime's centre above what it rests on; the one-way platform test
    // adds it to the platform's 3.6.
    EXPECT_NEAR(slime().y, 0.88f, 0.2f) << path();
    // A slime that fell and respawned could still end up in the right place, so a single revive
    // fails the run.
    EXPECT_EQ(log::count("revive"), 0) << path();
}

TEST_F(PlatformsLevel, TheSlimeJumpsUpThroughTheOneWayPlatformAndLandsOnIt) {
    float highest = 0;
    play(2, 150, [&](int) { highest = std::max(highest, slime().y); });
    // Resting on the platform puts the centre at 4.48, so passing 4.6 shows it rose above that
    // before settling.
    EXPECT_GT(highest, 4.6f) << path();
    EXPECT_NEAR(slime().y, 3.6f + 0.88f, 0.2f) << "resting on the platform: " << path();
    EXPECT_NEAR(slime().x, 23.3f, 1.8f) << path();
    EXPECT_TRUE(object("one way").getComponent<Collider>()->enabled());
}

TEST_F(PlatformsLevel, TheSlimeLandsOnTheSeesawsRightHalfAndTipsIt) {
    float tilt = 0;
    play(3, 300, [&](int) {
        // The angle has to be signed for the minimum to work: a clockwise turn of 10 degrees held
        // as 350 must read as -10.
        tilt = std::min(tilt, mathf::wrapAngle(object("seesaw/plank").transform().rotation()));
    });
    EXPECT_LT(tilt, -3) << "tipped clockwise: " << path();
    EXPECT_GE(tilt, -18.5f) << "never past its limit";
    EXPECT_TRUE(log::contains("enter"));
}

TEST_F(PlatformsLevel, TheRedBlockReturnsOnTheSlimeAndPushesItOut) {
    bool pushing = false, passable = false;
    play(4, 250, [&](int) {
        // Both conditions pass before the run ends, so they are gathered with |= over the frames
        // and stay true once seen.
        auto& place = *object("red block/place").getComponent<dashecBoxTrigger>();
        pushing |= place.outing;
        passable |= !object("red block/block").getComponent<Collider>()->enabled();
    });
    EXPECT_TRUE(pushing) << path();
    EXPECT_TRUE(passable) << "the block came back passable over the slime";
    const Bounds place = object("red block/place").getComponent<Collider>()->bounds();
    // Compares bounding boxes, which is stricter than the shapes not touching: even the corners of
    // the boxes must be apart.
    EXPECT_FALSE(place.intersects(levelMananger::instance->nowBody->getComponent<Collider>()->bounds()))
        << "out of the block's place: " << path();
    EXPECT_TRUE(object("red block/block").getComponent<Collider>()->enabled()) << "solid again";
}

TEST_F(PlatformsLevel, TheCrumblingBlockGivesWayUnderTheSlime) {
    bool crumbled = false;
    float lowest = 10;
    play(5, 320, [&](int) {
        // As a trigger the collider no longer holds the slime up; that is how the block gives way.
        crumbled |= object("crumbling block").getComponent<Collider>()->isTrigger();
        lowest = std::min(lowest, slime().y);
    });
    EXPECT_TRUE(crumbled) << path();
    EXPECT_LT(lowest, -3) << "fell through to the pit floor: " << path();
    EXPECT_FALSE(object("crumbling block").getComponent<Collider>()->isTrigger()) << "back once the slime was out";
}

TEST_F(PlatformsLevel, TheSlimePressesTheButtonItsLiftGoesUpAndBackAndTheButtonReArms) {
    float lowest = 0, highest = 0;
    play(6, 450, [&](int) {
        const float y = object("button lift").transform().position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    });
    // Exactly one press in 9 s: a button that fired again while the slime lay on it would log
    // more.
    EXPECT_EQ(log::count("buttonOn"), 1) << path();
    // The lift starts at -0.25 and travels 4 up, so its peak must lie between 3.70 and 3.80.
    EXPECT_NEAR(highest, -0.25f + 4, 0.05f) << "the lift went up";
    EXPECT_NEAR(object("button lift").transform().position().y, -0.25f, 0.05f) << "and came back";
    EXPECT_EQ(object("push button/cap").getComponent<button>()->state(), button::buttonState::interactivie)
        << "pressable again: " << path();
}

}  // namespace
