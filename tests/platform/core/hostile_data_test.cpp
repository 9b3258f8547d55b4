// Data files written to break the loader: nesting deep enough to overflow the stack, and files
// too large to hold. Each fails with a message naming the file and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/data_json.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "temp_folder.h"

using namespace slime;

namespace {

// A scene whose one root holds a chain of `levels` objects named "o", each the child of the last.
std::string chainScene(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += i ? R"(, "children": [{"name": "o")" : R"({"name": "o")";
    for (int i = 0; i < levels; ++i) s += i + 1 < levels ? "}]" : "}";
    return s + "]}";
}

std::string repeat(const std::string& part, int n, const std::string& separator = "") {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? separator : "") + part;
    return s;
}

int depthOf(const SceneObject& o) { return o.children().empty() ? 1 : 1 + depthOf(*o.children()[0]); }

}  // namespace

TEST(HostileData, NestingPastTheLimitsIsRefusedNamingWhere) {
    struct Case {
        std::string text;
        std::string message;  // the start of the error; empty: builds
    };
    const std::string chain64 = "o" + repeat("/o", 63);
    const Case cases[] = {
        {chainScene(64), ""},
        {chainScene(65), "scenes/deep: object '" + chain64 + "': children nested deeper than 64 levels"},
        // So deep that copying or freeing the parsed value would overflow the stack.
        {chainScene(1000), "scenes/deep: nested deeper than 512 levels (line 1)"},
        {"\n" + repeat("[", 100000) + repeat("]", 100000), "scenes/deep: nested deeper than 512 levels (line 2)"},
        // Brackets inside strings are text.
        {R"({"objects": [{"name": ")" + repeat("[{", 2000) + R"(\"["}]})", ""},
        // A placed prefab's child overrides, by path and by nesting.
        {R"({"objects": [{"prefab": "block", "children": {")" + repeat("a", 65, "/") + R"(": {"tag": "x"}}}]})",
         "scenes/deep: object 'block': child '" + repeat("a", 65, "/") + "' is nested deeper than 64 levels"},
        {R"({"objects": [{"prefab": "block", "children": )" + repeat(R"({"a": {"children": )", 65) + "{}" +
             repeat("}}", 65) + "}]}",
         "scenes/deep: object 'block': " + repeat("child 'a': ", 64) + "child 'a' is nested deeper than 64 levels"},
    };
    const std::string oldRoot = Resources::dataRoot();
    Resources::setDataRoot(std::string(SLIME_TEST_FIXTURES) + "/prefabs");
    for (const Case& c : cases) {
        Time::reset();
        Scene scene;
        std::string error;
        const bool built = loadSceneText(scene, c.text, "scenes/deep", error);
        EXPECT_EQ(built, c.message.empty()) << c.text.substr(0, 120);
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.text.substr(0, 120);
        if (built && c.text == chainScene(64)) {
            ASSERT_EQ(scene.roots().size(), 1u);
            EXPECT_EQ(depthOf(*scene.roots()[0]), 64);
        }
        if (!built) {
            EXPECT_TRUE(scene.roots().empty());
        }
    }
    Resources::setDataRoot(oldRoot);
}

TEST(HostileData, DataFilesLargerThanTheCapAreRefusedUnread) {
    const TempFolder folder("slime-hostile-data");
    const std::filesystem::path& dir = folder.path();
    std::filesystem::create_directories(dir / "scenes");
    auto writeScene = [&](const std::string& name, size_t bytes) {
        // A valid scene padded with spaces to the size asked.
        std::string text = R"({"objects": []})";
        text.resize(bytes, ' ');
        std::ofstream(dir / "scenes" / (name + ".json"), std::ios::binary) << text;
    };
    writeScene("at_cap", Resources::kMaxDataFileBytes);
    writeScene("over_cap", Resources::kMaxDataFileBytes + 1);
    const std::string oldRoot = Resources::dataRoot();
    Resources::setDataRoot(dir.string());
    Scene scene;
    std::string error;
    EXPECT_TRUE(loadSceneFile(scene, "at_cap", error)) << error;
    EXPECT_FALSE(loadSceneFile(scene, "over_cap", error));
    EXPECT_EQ(error, (dir / "scenes" / "over_cap.json").string() + ": larger than the 16 MB a data file may hold");
    // A missing file is still "not found", not an error of reading.
    EXPECT_FALSE(loadSceneFile(scene, "none", error));
    EXPECT_NE(error.find("scene 'none' not found"), std::string::npos) << error;
    Resources::setDataRoot(oldRoot);
}
