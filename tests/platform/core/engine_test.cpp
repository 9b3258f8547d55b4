/*
 * Runs the whole engine without a window and judges it from outside, by its exit code, the log and
 * the trace file it writes. Each engine test fills in EngineOptions, builds an Engine and calls
 * run(), then reads the results back as text or as one JSON value per line. Files go into
 * temporary folders, while the log history is global and is cleared before a test relies on it.
 * The last test needs no engine and checks how command line words become those options.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "temp_folder.h"

using namespace slime;

namespace {
// A file that cannot be opened gives an empty string, not an error, so callers need a check of
// their own that something was written.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The text is read while the engine still exists, so run() must have written out every line by the
// time it returns.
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
    // Also rules out two empty traces, which would pass the comparison above.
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
    // A wrong scene name is reported through the return value of run(); building the engine with
    // it must not fail.
    EXPECT_EQ(engine.run(), 2);
}

// A run that would end without its output says so before it starts, not after its last frame.
TEST(Engine, OutputPathsAreCheckedBeforeTheRun) {
    const TempFolder temp("slime-engine-paths");
    const std::filesystem::path& dir = temp.path();
    // One path lies under folders that do not exist, the other names an existing folder, so
    // neither can be opened as a file.
    const std::string folder = dir.string(), missing = (dir / "no" / "such" / "x").string();
    struct Case {
        std::string screenshot, trace, mentions;
    };
    // Each case sets one output and leaves the other empty, meaning not asked for, so the message
    // can only be about the bad one.
    const Case cases[] = {
        {missing + ".png", "", "--screenshot"},
        {folder, "", "is a folder"},
        {"", missing + ".jsonl", "--trace"},
        {"", folder, "--trace"},
    };
    log::setEcho(false);
    for (const Case& c : cases) {
        // Without this, back() below could return a message left by an earlier case.
        log::clearHistory();
        EngineOptions o;
        o.headless = true;
        o.frames = 1000000;  // never reached: the check comes first
        o.scene = "fall_test";
        o.screenshot = c.screenshot;
        o.traceFile = c.trace;
        Engine engine(o);
        EXPECT_EQ(engine.run(), 2) << c.mentions;
        ASSERT_FALSE(log::history().empty());
        EXPECT_NE(log::history().back().text.find(c.mentions), std::string::npos) << log::history().back().text;
    }
    // A good path is only tried, not left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    log::setEcho(true);
}

// The trace carries the simulated time, and for a soft body how upright and how squashed it is;
// a traced name that names nothing is a warning naming it.
TEST(Engine, TraceCarriesTimeAndSoftBodyShapeAndWarnsOfUnknownNames) {
    const TempFolder temp("slime-engine-body-trace");
    const std::filesystem::path& dir = temp.path();
    EngineOptions o;
    o.headless = true;
    o.frames = 150;
    o.scene = "slime_fall";
    o.traceFile = (dir / "t.jsonl").string();
    o.traceObjects = {"ground", "no such thing"};
    log::setEcho(false);
    log::clearHistory();
    {
        // The inner block ends the engine's life before the log and the trace file are examined.
        Engine engine(o);
        EXPECT_EQ(engine.run(), 0);
    }
    log::setEcho(true);
    int warnings = 0;
    for (auto& l : log::history())
        if (l.level == log::Level::Warning && l.text.find("'no such thing'") != std::string::npos) ++warnings;
    // Exactly one: the warning is given once for the run, not again in each of the 150 frames.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(log::contains("--trace-object: no object 'ground' in the scene 'slime_fall' (give an object's "
                               "name or its path from a root)"));

    std::ifstream in(o.traceFile);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Must hold before the fixed indexes 0 and 149 are used.
    ASSERT_EQ(lines.size(), 150u);
    // A line carries the time at the end of its step, so the first says 0.02 and the last 150 *
    // 0.02 = 3.
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.02, 1e-6);
    EXPECT_NEAR(lines[149]["time"].get<double>(), 3.0, 1e-4);
    // Both start beyond what the body should reach, so the first line replaces them.
    float leastHeight = 2, mostWidth = 0;
    for (auto& l : lines) {
        // The slime comes first though it was not asked for, the ground follows, and the unknown
        // name adds no entry.
        ASSERT_EQ(l["objects"].size(), 2u);
        const auto& slime = l["objects"][0];
        EXPECT_EQ(slime["name"], "slime");
        EXPECT_FALSE(l["objects"][1].contains("body")) << "the ground is not a soft body";
        const auto& body = slime["body"];
        EXPECT_NEAR(body["area"].get<float>(), 1.f, 0.3f);
        leastHeight = std::min(leastHeight, body["extent"][1].get<float>());
        mostWidth = std::max(mostWidth, body["extent"][0].get<float>());
        EXPECT_LT(std::fabs(body["angle"].get<float>()), 45.f) << "it falls upright";
    }
    EXPECT_NEAR(lines[0]["objects"][0]["body"]["extent"][1].get<float>(), 1.f, 0.02f) << "at rest shape at first";
    EXPECT_LT(leastHeight, 0.97f) << "the landing squashes it";
    EXPECT_GT(mostWidth, 1.002f) << "and spreads it";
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
    // A repeated flag adds to the list in the order given.
    EXPECT_EQ(cl.engine.traceObjects, (std::vector<std::string>{"Goal", "coin"}));
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    // 0 stands for no level given, and the list of bad arguments below has --level 0 refused.
    EXPECT_EQ(cl.level, 0);

    CommandLine start;
    // The checkpoint comes before its level here, so whether the two fit together can only be
    // judged once all words are read.
    ASSERT_TRUE(parseCommandLine({"--checkpoint", "2", "--level", "3"}, start, error)) << error;
    EXPECT_EQ(start.level, 3);
    EXPECT_EQ(start.checkpoint, 2);

    // Covers unknown flags, missing or malformed values, numbers out of range, a flag standing
    // where a value belongs, and a checkpoint without a level.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--size", "100"}, {"--size", "0x0"},
        {"--scene", "--headless"}, {"--level", "0"}, {"--level", "two"}, {"--level", "1", "--checkpoint", "3"},
        {"--level", "1", "--checkpoint", "-1"}, {"--checkpoint", "1"}};
    for (auto& args : bad) {
        // A fresh result for each case, so nothing parsed earlier carries over.
        CommandLine c;
        EXPECT_FALSE(parseCommandLine(args, c, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
