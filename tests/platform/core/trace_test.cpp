/*
 * Runs a headless engine on a one-object scene whose component writes NaN and infinity into its
 * transform, then reads the trace file back line by line. The scene JSON is written to a temporary
 * folder that serves as data root during the run, and the trace lands in the same folder. Data
 * root, log echo and log history are shared by the whole process, so the test sets them before the
 * engine starts and puts the first two back before its first check.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "temp_folder.h"

namespace slime {
namespace {

namespace fs = std::filesystem;

// From its third fixed step on, the object's numbers break: position x NaN, rotation and
// scale y infinite.
class breakTracedNumbers final : public Component {
public:
    void fixedUpdate() override {
        // Steps 1 and 2 leave the transform finite, so the trace holds good lines before the
        // broken ones.
        if (++steps < 3) return;
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        constexpr float inf = std::numeric_limits<float>::infinity();
        transform().setPosition({nan, 1.f, 0.f});
        transform().setRotation(inf);
        transform().setLocalScale({1.f, -inf, 1.f});
    }
    int steps = 0;
};
SLIME_REGISTER_COMPONENT(breakTracedNumbers);

// Every trace line stays JSON when a traced value stops being a number; the run says so once.
TEST(Trace, NumbersThatAreNotFiniteAreWrittenAsNull) {
    const TempFolder folder("slime-trace");
    const fs::path& dir = folder.path();
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "broken_numbers.json") << R"({"objects": [
        {"name": "broken", "tag": "Player", "components": [{"type": "breakTracedNumbers"}]}]})";
    const std::string dataRoot = Resources::dataRoot();
    Resources::setDataRoot(dir.string());
    log::setEcho(false);
    log::clearHistory();

    EngineOptions o;
    o.headless = true;
    o.frames = 10;
    o.scene = "broken_numbers";
    o.traceFile = (dir / "trace.jsonl").string();
    int exitCode = -1;
    {
        // The engine lives only inside this block, so it is destroyed before the trace is opened
        // for reading.
        Engine engine(o);
        exitCode = engine.run();
    }
    Resources::setDataRoot(dataRoot);
    log::setEcho(true);
    EXPECT_EQ(exitCode, 0);

    std::ifstream in(o.traceFile);
    int lines = 0, broken = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        // With exceptions turned off, a malformed line comes back as a discarded value, so it is
        // reported with its text and the loop goes on to the next.
        const nlohmann::json step = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(step.is_discarded()) << line;
        if (step.is_discarded()) continue;
        const nlohmann::json& object = step["objects"][0];
        if (object["position"][0].is_null()) {
            ++broken;
            // Only the bad number turns into null: y stays 1 beside a null x, and scale x stays 1
            // beside a null scale y.
            EXPECT_EQ(object["position"][1], 1.0) << line;
            EXPECT_TRUE(object["rotation"].is_null()) << line;
            EXPECT_TRUE(object["scale"][1].is_null()) << line;
            EXPECT_EQ(object["scale"][0], 1.0) << line;
        }
    }
    EXPECT_EQ(lines, 10);
    EXPECT_GE(broken, 5);
    int warnings = 0;
    for (const log::Line& line : log::history())
        warnings += line.level == log::Level::Warning && line.text.find("written as null") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace slime
