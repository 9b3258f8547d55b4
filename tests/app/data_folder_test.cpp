// Every file of the data folder loads the way the game loads it, without one warning: scenes are
// built (and run one frame), object templates instantiated, pictures, sprite sheets, materials and
// sounds read by their own loaders. A file that no loader reads is a failure as well, so a new
// kind of data gets a loader here before it ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/replay.h"
#include "platform/input/input_system.h"
#include "platform/physics2d/physics_material.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "scene_parts.h"

using namespace slime;
namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// "textures/tiles.json" less ".json": the path resources are named by.
std::string withoutSuffix(const std::string& s, const std::string& suffix) {
    return s.substr(0, s.size() - suffix.size());
}

// Loads one file; "" when it loaded, else why not.
using LoadFile = std::function<std::string(const std::string& file)>;

template <class T>
std::string loadResource(const std::string& path) {
    std::string error;
    if (!Resources::load<T>(path, error) && error.empty()) error = "the loader gave nothing back";
    return error;
}

std::string loadScene(const std::string& file) {
    Time::reset();
    Input::reset();
    Screen::setSize(1920, 1080);
    Scene scene(file);
    scene.system<InputSystem>();
    std::string error;
    const std::string name = withoutSuffix(file.substr(std::string("scenes/").size()), ".json");
    if (!loadSceneFile(scene, name, error)) return error;
    scene.frame(0.02f);  // start() is where many components look for what they need
    return "";
}

std::string loadTemplate(const std::string& file) {
    Time::reset();
    std::string error;
    const std::string name = withoutSuffix(file.substr(std::string("resources/").size()), ".json");
    auto t = Template::loadResource(name, error);
    if (!t) return error;
    Scene scene(file);
    if (!scene.instantiate(*t, nullptr, &error)) {
        if (!slime::test::needsItsScene(error)) return error;
        if (slime::test::placedByAScene(name)) {  // built and checked in the scene that places it
            log::clearHistory();
            return "";
        }
        return error + " (a prefab for a scene, but no scene places it)";
    }
    scene.frame(0.02f);
    return "";
}

struct Kind {
    const char* folder;  // under data/, with its sub-folders
    const char* suffix;
    LoadFile load;
};

// First match wins: more particular kinds come first.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"scenes/", ".json", loadScene},
        {"resources/materials/", ".json",
         [](const std::string& f) {
             return loadResource<PhysicsMaterial>(withoutSuffix(f.substr(std::string("resources/").size()), ".json"));
         }},
        {"resources/", ".json", loadTemplate},
        {"textures/", ".material.json",
         [](const std::string& f) { return loadResource<Material>(withoutSuffix(f, ".material.json")); }},
        {"textures/", ".json", [](const std::string& f) { return loadResource<SpriteSheet>(withoutSuffix(f, ".json")); }},
        {"textures/", ".png", [](const std::string& f) { return loadResource<Texture>(withoutSuffix(f, ".png")); }},
        {"replays/", ".json",
         [](const std::string& f) {
             Replay r;
             std::string error;
             Replay::loadFile(Resources::dataRoot() + "/" + f, r, error);
             return error;
         }},
        {"sounds/", ".wav", [](const std::string& f) { return loadResource<AudioClip>(withoutSuffix(f, ".wav")); }},
    };
    return k;
}

const Kind* kindOf(const std::string& file) {
    for (const Kind& k : kinds())
        if (startsWith(file, k.folder) && endsWith(file, k.suffix)) return &k;
    return nullptr;
}

class DataFolder : public ::testing::Test {
public:
    void SetUp() override {
        log::setEcho(false);
        previousRoot_ = Resources::dataRoot();
        Resources::setDataRoot(root);
    }
    void TearDown() override {
        Resources::setDataRoot(previousRoot_);
        Time::reset();
        Input::reset();
    }
    const std::string root = std::string(SLIME_SOURCE_DIR) + "/data";

private:
    std::string previousRoot_;
};

}  // namespace

TEST_F(DataFolder, EveryFileLoadsWithoutAWarning) {
    std::vector<std::string> files;
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "nothing under " << root;

    for (const std::string& file : files) {
        // A player's save where the data folder doubled as the save folder: not data.
        if (startsWith(file, "gamesave.save")) continue;
        const Kind* kind = kindOf(file);
        if (!kind) {
            ADD_FAILURE() << file << ": no loader for this kind of file";
            continue;
        }
        Resources::clearCache();  // each file read for itself, not served from an earlier load
        log::clearHistory();
        const std::string error = kind->load(file);
        EXPECT_EQ(error, "") << file << ": does not load";
        for (auto& line : log::history())
            if (line.level != log::Level::Info)
                ADD_FAILURE() << file << ": " << (line.level == log::Level::Warning ? "warning: " : "error: ")
                              << line.text;
    }
}
