// Every component type the registry knows survives its own dump: built fresh from a template,
// dumped, the dump built again as a template, dumped again, and the two texts agree. A field that
// dumps in a form its loader reads differently (or not at all) shows here, for new types too.
// It lives with the game because only the whole game registers every type.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"

#include "scene_parts.h"
using namespace slime;
namespace fs = std::filesystem;

namespace {

// What a type needs around it to be built the way level data builds it.
struct Setting {
    std::string companions;  // components before it on its object, as template JSON
    std::string fields;      // its own fields, where a bare one cannot work (", \"f\": v")
};

// A soft body stands on a collider outline and a kinematic 2D body; a mesh link draws a soft body.
const std::string kSoftBodyBase = R"({"type": "PolygonCollider", "isTrigger": true,
    "points": [[1, 0], [0.7, 0.7], [0, 1], [-0.7, 0.7], [-1, 0], [-0.7, -0.7], [0, -1], [0.7, -0.7]]},
    {"type": "RigidBody2D", "bodyType": 1, "gravityScale": 0})";
const std::string kDrawnSoftBody =
    kSoftBodyBase + R"(, {"type": "WobboSpringBody"}, {"type": "MeshFilter"}, {"type": "MeshRenderer"})";

const std::map<std::string, Setting>& settings() {
    static const std::map<std::string, Setting> s = {
        {"WobboBody", {kSoftBodyBase, ""}},
        {"WobboPressureBody", {kSoftBodyBase, ""}},
        {"WobboSpringBody", {kSoftBodyBase, ""}},
        {"SpriteMeshLink", {kDrawnSoftBody, R"(, "sprites": "textures/slime_white")"}},
        {"TextureMeshLink", {kDrawnSoftBody, R"(, "texture": "textures/slime_white")"}},
    };
    return s;
}

struct Built {
    std::string dump;
    std::string error;
};

// Builds the template text in a scene of its own and dumps what it built.
Built buildAndDump(const std::string& text, const std::string& source) {
    Built out;
    Time::reset();
    auto tmpl = Template::parse(text, source, out.error);
    if (!tmpl) return out;
    Scene scene("round trip");
    SceneObject* root = scene.instantiate(*tmpl, nullptr, &out.error);
    if (root) out.dump = dumpObject(*root);
    return out;
}

void expectSameDumpAgain(const std::string& what, const Built& first) {
    if (!first.error.empty()) {
        ADD_FAILURE() << what << ": does not build:\n" << first.error;
        return;
    }
    Built second = buildAndDump(first.dump, "dump of " + what);
    if (!second.error.empty()) {
        ADD_FAILURE() << what << ": its dump does not load back:\n" << second.error << "\ndump:\n" << first.dump;
        return;
    }
    EXPECT_EQ(first.dump, second.dump) << what << ": the dump changes when loaded back\nfirst dump:\n"
                                       << first.dump << "\nsecond dump:\n" << second.dump;
    for (auto& line : log::history())
        if (line.level != log::Level::Info)
            ADD_FAILURE() << what << ": " << (line.level == log::Level::Warning ? "warning: " : "error: ") << line.text;
}

std::string probeTemplate(const std::string& type, const Setting& setting) {
    std::string comps = setting.companions;
    if (!comps.empty()) comps += ", ";
    comps += R"({"type": ")" + type + "\"" + setting.fields + "}";
    return R"({"name": "probe", "components": [)" + comps + "]}";
}

}  // namespace

TEST(ComponentRegistry, EveryTypeRoundTripsThroughItsDump) {
    log::setEcho(false);
    const auto names = ComponentRegistry::names();
    ASSERT_FALSE(names.empty());
    for (const std::string& type : names) {
        auto it = settings().find(type);
        const Setting setting = it == settings().end() ? Setting{} : it->second;
        log::clearHistory();
        expectSameDumpAgain(type, buildAndDump(probeTemplate(type, setting), "fresh " + type));
    }
}

// The same with the values level designers gave: every object template of the data folder (the
// slime, the particle bursts...). Physics materials live beside them but are not objects.
TEST(ComponentRegistry, TheDataFoldersTemplatesRoundTripThroughTheirDumps) {
    log::setEcho(false);
    const std::string previousData = Resources::dataRoot();
    Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");  // what the templates name comes from there too
    const fs::path resources = fs::path(SLIME_SOURCE_DIR) / "data" / "resources";
    int templates = 0;
    for (auto& entry : fs::recursive_directory_iterator(resources)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string path = fs::relative(entry.path(), resources).replace_extension().generic_string();
        if (path.rfind("materials/", 0) == 0) continue;
        log::clearHistory();
        std::string text;
        EXPECT_TRUE(Resources::readTextFile(entry.path().string(), text)) << path;
        Built built = buildAndDump(text, path);
        // Prefabs for a scene round-trip with the scene that places them, below.
        if (slime::test::needsItsScene(built.error) && slime::test::placedByAScene(path)) continue;
        expectSameDumpAgain(path, built);
        ++templates;
    }
    EXPECT_GT(templates, 0) << "no templates under " << resources;
    Resources::setDataRoot(previousData);
}

// Every scene, prefabs placed with their overrides, loads back from its own dump as the same scene.
TEST(ComponentRegistry, TheDataFoldersScenesRoundTripThroughTheirDumps) {
    log::setEcho(false);
    const std::string previousData = Resources::dataRoot();
    Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");
    const fs::path scenes = fs::path(SLIME_SOURCE_DIR) / "data" / "scenes";
    for (auto& entry : fs::directory_iterator(scenes)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        log::clearHistory();
        Time::reset();
        std::string error;
        Scene first(name);
        ASSERT_TRUE(loadSceneFile(first, name, error)) << name << ": " << error;
        const std::string dump = dumpScene(first);
        Scene second("dump of " + name);
        ASSERT_TRUE(loadSceneText(second, dump, "dump of " + name, error)) << name << ": " << error;
        EXPECT_EQ(dump, dumpScene(second)) << name << ": the scene changes when loaded back from its dump";
        for (auto& line : log::history())
            if (line.level != log::Level::Info)
                ADD_FAILURE() << name << ": " << (line.level == log::Level::Warning ? "warning: " : "error: ")
                              << line.text;
    }
    Resources::setDataRoot(previousData);
}
