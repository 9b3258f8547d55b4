#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "platform/core/engine.h"
#include "temp_folder.h"

using namespace slime;

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string traceOf(const std::string& file) {
    EngineOptions o;
    o.headless = true;
    o.frames = 100;
    o.scene = "fall_test";
    o.traceFile = file;
    Engine engine(o);
    EXPECT_EQ(engine.run(), 0);
    return readAll(file);
}
}  // namespace

TEST(Engine, HeadlessTraceHasOneLinePerFixedStepAndRepeatsExactly) {
    const TempFolder folder("slime-engine-test");
    const std::filesystem::path& dir = folder.path();
    std::string a = traceOf((dir / "a.jsonl").string());
    std::string b = traceOf((dir / "b.jsonl").string());
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 100);
    // The traced object fell under its component.
    EXPECT_NE(a.find("{\"step\":1,"), std::string::npos);
    EXPECT_NE(a.find("\"name\":\"faller\""), std::string::npos);
    EXPECT_EQ(a.find("\"position\":[0,10,0]"), std::string::npos);
}

TEST(Engine, AMissingSceneExitsWithCode2) {
    EngineOptions o;
    o.headless = true;
    o.frames = 1;
    o.scene = "no_such_scene";
    Engine engine(o);
    EXPECT_EQ(engine.run(), 2);
}

TEST(CommandLine, FlagsAndTheirErrors) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--headless", "--frames", "100", "--size", "1080x1920", "--trace", "t.jsonl",
                                  "--trace-object", "Goal", "--trace-object", "coin", "--data-dir", "/tmp/d"},
                                 cl, error))
        << error;
    EXPECT_TRUE(cl.engine.headless);
    EXPECT_EQ(cl.engine.frames, 100);
    EXPECT_EQ(cl.engine.width, 1080);
    EXPECT_EQ(cl.engine.height, 1920);
    EXPECT_EQ(cl.engine.traceObjects, (std::vector<std::string>{"Goal", "coin"}));
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_EQ(cl.level, 0);

    CommandLine start;
    ASSERT_TRUE(parseCommandLine({"--checkpoint", "2", "--level", "3"}, start, error)) << error;
    EXPECT_EQ(start.level, 3);
    EXPECT_EQ(start.checkpoint, 2);

    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--size", "100"}, {"--size", "0x0"},
        {"--scene", "--headless"}, {"--level", "0"}, {"--level", "two"}, {"--level", "1", "--checkpoint", "3"},
        {"--level", "1", "--checkpoint", "-1"}, {"--checkpoint", "1"}};
    for (auto& args : bad) {
        CommandLine c;
        EXPECT_FALSE(parseCommandLine(args, c, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
