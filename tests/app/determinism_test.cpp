// The play scene, driven by a fixed replay of drags for 500 fixed-step frames, plays the same to
// the last bit: twice in this process, once more in a fresh process, and as the hash kept below.
// Each frame traces every soft-body point mass and rigid body (positions and velocities) and the
// slime's state; the hash is FNV-1a 64 over the exact bits of the trace.
//
// SLIME_TRACE_OUT=<file> also writes the trace of the first run, one JSON line per frame, so that
// a change of the hash can be followed to the first frame that differs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "physics/wobbo_body.h"
#include "physics/wobbo_spring_body.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/services.h"
#include "platform/core/template.h"
#include "platform/core/time.h"
#include "platform/debug/debug_draw.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/replay.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/render/screen.h"
#include "player/jump.h"
#include "progress/level_mananger.h"

using namespace slime;
namespace fs = std::filesystem;

namespace {

// A change to physics or the scene shows as a new hash; update it on purpose and say why in the
// commit.
constexpr uint64_t kExpectedHash = 0x24badaa379d3b752;

// The game opens on level select: the replay taps level 1's go button (the bar opens the saved
// level by itself), and the drags below come kLevelSelectFrames later, once the wipe is over.
constexpr int kLevelSelectFrames = 70;
constexpr long kGoTapFrame = 30;
constexpr float kGoX = 1220, kGoY = 540;  // level 1's go button at 1920x1080
constexpr int kFrames = 500 + kLevelSelectFrames;
// Set in the fresh process this test starts: it plays once and prints its hash.
constexpr const char* kChildVariable = "SLIME_DETERMINISM_CHILD";
constexpr const char* kHashLabel = "determinism hash: ";

// The drags of the replay: pressed on `frame`, dragged `length` pixels at `degrees` from the x
// axis over ten frames, released on the frame after. A length of 0 is a tap (press and release
// in one frame: a brake); frames count from the end of level select. Level 1 starts at its start
// without the tutorial (as `--level 1` does); the slime appears under the go wipe and rests at
// (-3.7, 1). The first drag sends it
// over the coins to the right, the second straight up, the third on towards the first pit; a
// tap brakes it in the air, a drag with no jump left does nothing, and the last one leaves the
// ground again after landing.
struct Drag {
    long frame;
    float x, y;
    float degrees;
    float length;
};
constexpr Drag kDrags[] = {
    {60, 900, 400, 20, 200},
    {190, 900, 400, 90, 200},
    {355, 900, 400, 20, 120},
    {400, 1200, 600, 0, 0},
    {420, 700, 500, 25, 130},
    {472, 600, 300, 30, 120},
};

// The replay as the game reads it from a --replay file.
std::string replayText() {
    std::string events;
    auto add = [&events](long frame, const char* type, float x, float y) {
        char buf[128];
        std::snprintf(buf, sizeof buf, R"(%s{"frame": %ld, "type": "%s", "x": %.3f, "y": %.3f})",
                      events.empty() ? "" : ",\n  ", frame, type, double(x), double(y));
        events += buf;
    };
    add(kGoTapFrame, "down", kGoX, kGoY);
    add(kGoTapFrame, "up", kGoX, kGoY);
    for (Drag d : kDrags) {
        d.frame += kLevelSelectFrames;
        add(d.frame, "down", d.x, d.y);
        if (d.length == 0) {
            add(d.frame, "up", d.x, d.y);
            continue;
        }
        const float a = d.degrees * kDeg2Rad;
        const float ex = d.x + std::cos(a) * d.length, ey = d.y + std::sin(a) * d.length;
        for (int i = 1; i <= 10; ++i) add(d.frame + i, "move", d.x + (ex - d.x) * i / 10.f, d.y + (ey - d.y) * i / 10.f);
        add(d.frame + 11, "up", ex, ey);
    }
    return "{\"events\": [\n  " + events + "\n]}\n";
}

// Hashes the exact bits of what it is given and writes the same values as one JSON line per frame.
class Trace {
public:
    uint64_t hash = 14695981039346656037ull;  // FNV-1a 64 offset basis
    std::string line;

    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ull;  // FNV-1a 64 prime
        }
    }
    void text(const char* s) { line += s; }
    void number(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", double(v));  // enough digits to give the float back
        line += buf;
    }
    void number(int64_t v) {
        bytes(&v, sizeof v);
        line += std::to_string(v);
    }
    void name(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("", 1);  // "ab"+"c" and "a"+"bc" hash apart
        line += '"';
        for (char c : s) {
            if (c == '"' || c == '\\') line += '\\';
            line += c;
        }
        line += '"';
    }
    void vec(Vec2 v) {
        text("[");
        number(v.x);
        text(",");
        number(v.y);
        text("]");
    }
};

struct Play {
    uint64_t hash = 0;
    std::vector<std::string> lines;
    std::string error;
    // What the slime did, to show that the hash covers real play.
    int launches = 0;
    int framesInAir = 0;  // touching nothing
    float highest = -1e9f;
    float travelled = 0;  // largest distance from where it first stood
};

void traceFrame(Scene& scene, Trace& t) {
    t.text("{\"frame\":");
    t.number(int64_t(Time::frameCount()));
    t.text(",\"fixedSteps\":");
    t.number(int64_t(Time::fixedStepCount()));
    t.text(",\"timeScale\":");
    t.number(Time::timeScale());
    jump* slime = levelMananger::instance ? levelMananger::instance->nowPlayer.get() : nullptr;
    t.text(",\"slime\":");
    if (slime) {
        t.text("{\"state\":");
        t.number(int64_t(slime->playerState));
        t.text(",\"jumps\":");
        t.number(int64_t(slime->jumps()));
        t.text(",\"cooldown\":");
        t.number(slime->cdTime);
        t.text("}");
    } else {
        t.text("null");
    }
    // Creation order: the same in every run of the same scene.
    t.text(",\"softBodies\":[");
    bool first = true;
    for (Component* c : scene.allComponents()) {
        auto* body = dynamic_cast<WobboBody*>(c);
        if (!body || body->destroyPending()) continue;
        t.text(first ? "{\"object\":" : ",{\"object\":");
        first = false;
        t.name(body->gameObject().path());
        t.text(",\"points\":[");
        bool firstPoint = true;
        for (const auto* masses : {&body->mEdgePointMasses, &body->mInternalPointMasses})
            for (const WobboPointMass& pm : *masses) {
                t.text(firstPoint ? "[" : ",[");
                firstPoint = false;
                t.vec(pm.mPosition);
                t.text(",");
                t.vec(pm.velocity);
                t.text("]");
            }
        t.text("]}");
    }
    t.text("],\"rigidBodies\":[");
    first = true;
    for (Component* c : scene.allComponents()) {
        auto* rb = dynamic_cast<RigidBody2D*>(c);
        if (!rb || rb->destroyPending()) continue;
        t.text(first ? "{\"object\":" : ",{\"object\":");
        first = false;
        t.name(rb->gameObject().path());
        t.text(",\"position\":");
        t.vec(rb->position());
        t.text(",\"rotation\":");
        t.number(rb->rotation());
        t.text(",\"velocity\":");
        t.vec(rb->velocity());
        t.text(",\"angularVelocity\":");
        t.number(rb->angularVelocity());
        t.text("}");
    }
    t.text("]}");
}

// The start state the engine gives a run, with the source data folder and an empty save folder
// of its own (so that no earlier save changes the start); what it changed is put back after.
class FreshStart {
public:
    FreshStart() : previousData_(Resources::dataRoot()), previousSaves_(persistentDataPath()) {
        static int runs = 0;
        saves_ = fs::temp_directory_path() /
                 ("slime-determinism-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(saves_);
        fs::create_directories(saves_);
        setPersistentDataPath(saves_.string());
        Resources::setDataRoot(std::string(SLIME_SOURCE_DIR) + "/data");  // also empties the cache
        Time::reset();
        Input::reset();
        Screen::setSize(1920, 1080);
        PhysicsWorld2D::setGravity({0, -9.81f});
        debug::setEnabled(false);
        log::clearHistory();
    }
    ~FreshStart() {
        setPersistentDataPath(previousSaves_);
        Resources::setDataRoot(previousData_);
        std::error_code ec;
        fs::remove_all(saves_, ec);
        Time::reset();
        Input::reset();
    }

private:
    std::string previousData_, previousSaves_;
    fs::path saves_;
};

// One play of the scene as the game runs it headless: the scene loaded by name, the replay fed
// through the input system, fixed 1/50 s frames.
Play play(bool keepLines) {
    Play run;
    FreshStart fresh;
    auto replay = std::make_shared<Replay>();
    if (!Replay::parse(replayText(), "determinism drags", *replay, run.error)) return run;
    Trace trace;
    {
        Scene scene("game");
        scene.system<InputSystem>().setReplay(replay);
        levelMananger::directStart = {0, 0};
        const bool loaded = loadSceneFile(scene, "game", run.error);
        if (!loaded) levelMananger::directStart = {};
        if (!loaded) return run;
        Vec2 start{};
        bool placed = false;
        int lastJumps = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            scene.frame(1.f / 50.f);
            if (std::string next = takeSceneLoadRequest(); !next.empty()) {
                run.error = "the replay made the game ask for scene '" + next + "' at frame " + std::to_string(frame);
                break;
            }
            trace.line.clear();
            traceFrame(scene, trace);
            if (keepLines) run.lines.push_back(trace.line);

            jump* slime = levelMananger::instance ? levelMananger::instance->nowPlayer.get() : nullptr;
            if (!slime || !slime->sBody) continue;
            const Vec2 at = slime->sBody->Position();
            if (!placed) start = at, placed = true;
            run.framesInAir += slime->sBody->collisions.empty();
            run.highest = std::max(run.highest, at.y);
            run.travelled = std::max(run.travelled, Vec2::distance(at, start));
            if (slime->jumps() < lastJumps) ++run.launches;
            lastJumps = slime->jumps();
        }
    }
    run.hash = trace.hash;
    for (auto& l : log::history())
        if (l.level == log::Level::Error && run.error.empty()) run.error = "logged: " + l.text;
    return run;
}

std::string hex(uint64_t h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Runs this test alone in a fresh process of this same program; its printed hash, or 0.
uint64_t hashFromFreshProcess(std::string& output) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string test = std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Without the runner's sharding (which could skip the one test) or report file (which the child
    // would overwrite).
    const std::string command =
        "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE -u GTEST_OUTPUT " +
        std::string(kChildVariable) + "=1 '" + self + "' --gtest_filter=" + test + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    pclose(pipe);
    const size_t at = output.find(kHashLabel);
    if (at == std::string::npos) return 0;
    return std::strtoull(output.c_str() + at + std::strlen(kHashLabel), nullptr, 16);
}

}  // namespace

TEST(Determinism, TheReplayedPlaySceneGivesTheSameTraceEveryTime) {
    log::setEcho(false);
    if (std::getenv(kChildVariable)) {
        const Play run = play(false);
        ASSERT_EQ(run.error, "");
        std::printf("%s%s\n", kHashLabel, hex(run.hash).c_str());
        return;
    }
    const char* traceOut = std::getenv("SLIME_TRACE_OUT");
    const Play first = play(traceOut && *traceOut);
    ASSERT_EQ(first.error, "");
    if (traceOut && *traceOut) {
        std::ofstream out(traceOut, std::ios::trunc);
        for (auto& l : first.lines) out << l << '\n';
        EXPECT_TRUE(out.good()) << "cannot write the trace to " << traceOut;
    }
    // The replay is real play: the slime jumped several times, left the ground and went places.
    EXPECT_GE(first.launches, 4);
    EXPECT_GT(first.framesInAir, 150);
    EXPECT_GT(first.highest, 10.f);
    EXPECT_GT(first.travelled, 5.f);

    const Play second = play(false);
    ASSERT_EQ(second.error, "");
    EXPECT_EQ(hex(first.hash), hex(second.hash)) << "two plays in one process differ";

    std::string output;
    const uint64_t fresh = hashFromFreshProcess(output);
    EXPECT_EQ(hex(first.hash), hex(fresh)) << "a fresh process plays differently; its output:\n" << output;

    EXPECT_EQ(hex(first.hash), hex(kExpectedHash))
        << "the replayed play scene changed: if physics or the scene changed on purpose, set kExpectedHash to the "
           "new hash and say why in the commit (SLIME_TRACE_OUT=<file> writes the trace to compare frame by frame)";
}
