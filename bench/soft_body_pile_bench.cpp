// Slimes among colliders, our soft-body engine against the rigid-body blob a developer without one
// would build, on the same work (the benchmark scenes "drop" and "pile", the pile as the free-fall
// pile that the tests check too):
//   - ours: copies of the game's slime template without drag, under gravity (0, -9.81), friction 0.6
//     everywhere; the game's whole fixed step per frame (the soft-body world at its 8 sub-steps, the
//     host physics step, the trigger pass and the contact pipeline);
//   - the reference, in the same run: every blob a ring of 24 Box2D circle bodies of radius
//     R sin(pi / 24) around a hub circle of 0.4 R, rim and spokes joined by soft distance joints at
//     10 Hz, damping ratio 0.5, rim stretch limited to 1.2x, spokes to no less than 0.5x, 8 velocity
//     and 3 position iterations, friction 0.6, stepped once (box2d1) or 8 times (box2d8) per frame.
// Both in the same scene layout, frames of 1/50 s, a 2 s untimed warm-up, then 150 timed frames,
// several repetitions on fresh scenes, interleaved at random (medians reported).
//
// Counters: ns per point per frame; the pile's health at the end, 5 s after the start (PileHealth:
// points inside another blob at any depth and deeper than 5% of the radius, tangled blobs,
// self-crossing outlines, the deepest point, the smallest area against the rest area, points out of
// the container, non-finite blobs). After the runs a summary prints the healths and, per scene and
// blob count, the times per frame of both sides, ours over each reference (below 1: ours is
// faster), and the growth of ours from 10 to 100 and from 100 to 1000 blobs.
//
// "spawn": slimes spawned overlapping in one spot, timed frame by frame until they have separated;
// the summary sets its worst frame against a frame of the pile of the same count.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "physics/collision_scenarios.h"
#include "box2d_blob.h"
#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_shape_tools.h"
#include "platform/physics2d/physics_material.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/core/time.h"

namespace slime {
namespace {

constexpr float kFrame = 0.02f;
constexpr int kWarmupFrames = 100;  // 2 s
constexpr int kTimedFrames = 150;
constexpr int kVelocityIterations = 8, kPositionIterations = 3;
constexpr float kRadius = 1.0f;

enum class Layout { Drop, Pile };

// Where the blobs start: the drop scene's one blob at (0, 3), or the pile.
PileLayout layoutFor(Layout layout, int count) {
    if (layout == Layout::Pile) return pileLayout(count, kRadius);
    PileLayout drop;
    drop.centres = {{0, 3}};
    return drop;
}

// ---- counters ---------------------------------------------------------------------------------

void reportHealth(benchmark::State& state, const std::vector<std::vector<Vec2>>& outlines, float restArea,
                  const PileLayout& layout) {
    const PileHealth h = pileHealth(outlines, kRadius, restArea, layout);
    state.counters["inside"] = h.pointsInside;
    state.counters["deep"] = h.pointsDeep;
    state.counters["tangled"] = h.tangled;
    state.counters["crossed"] = h.selfCrossing;
    state.counters["deepest"] = h.deepest;
    state.counters["min_area"] = h.smallestArea;
    state.counters["escaped"] = h.escaped;
    state.counters["nan"] = h.nonFinite;
}

void reportPerPoint(benchmark::State& state, int points) {
    state.counters["points"] = points;
    // Seconds per point and frame, shown with their SI prefix.
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- ours ---------------------------------------------------------------------------------------

void BM_SoftBody(benchmark::State& state, Layout layoutKind) {
    log::setEcho(false);
    Time::reset();
    PhysicsWorld2D::setGravity(kFreeFallGravity);
    const int count = int(state.range(0));
    const PileLayout layout = layoutFor(layoutKind, count);
    Scene scene("soft body bench");
    std::string error;
    std::vector<WobboSpringBody*> slimes;
    if (layoutKind == Layout::Pile) {
        slimes = addFreeFallPile(scene, count, error);
    } else {
        const auto material = freeFallMaterial();
        addGroundBox(scene, {40, 1}, {0, -0.5f}, 0, material);
        if (WobboSpringBody* slime = addFreeFallSlime(scene, layout.centres.front(), material, error))
            slimes.push_back(slime);
    }
    if (slimes.size() != layout.centres.size()) {
        state.SkipWithError(error.c_str());
        return;
    }
    int points = 0;
    for (const WobboSpringBody* slime : slimes) points += slime->PointMassCount();
    scene.runFrames(kWarmupFrames, kFrame);
    for (auto _ : state) scene.frame(kFrame);  // one frame holds exactly one fixed step

    std::vector<std::vector<Vec2>> outlines;
    for (const WobboSpringBody* slime : slimes) outlines.push_back(outlineOf(*slime));
    const Vec3 scale = slimes.front()->Scale();
    const float restArea = outlineArea(slimes.front()->Shape().mEdgeVertices) * std::fabs(scale.x * scale.y);
    reportPerPoint(state, points);
    reportHealth(state, outlines, restArea, layout);
}

// ---- overlapping spawn ---------------------------------------------------------------------------

// `count` slimes spawned overlapping in one spot (centres within a disc of one radius) in the pile's
// container: every frame until they have separated (no slime tangled, at most kSpawnFrames) is
// timed; the counters give the worst frame (which the summary sets against a frame of the separated
// pile of the same count) and the frames it took.
constexpr int kSpawnFrames = 250;
constexpr double kSpawnBudgetSeconds = 60;  // stops a hopeless run

void BM_OverlappingSpawn(benchmark::State& state) {
    log::setEcho(false);
    Time::reset();
    PhysicsWorld2D::setGravity(kFreeFallGravity);
    const int count = int(state.range(0));
    Scene scene("overlapping spawn bench");
    std::string error;
    const std::vector<WobboSpringBody*> slimes = addOverlappingSpawn(scene, count, kRadius, error);
    if (int(slimes.size()) != count) {
        state.SkipWithError(error.c_str());
        return;
    }
    const PileLayout layout = pileLayout(count, kRadius);
    const float restArea = outlineArea(slimes.front()->Shape().mEdgeVertices);
    double worst = 0, total = 0;
    int frames = 0;
    PileHealth health;
    for (auto _ : state) {
        for (frames = 0; frames < kSpawnFrames && total < kSpawnBudgetSeconds; ++frames) {
            const auto start = std::chrono::steady_clock::now();
            scene.frame(kFrame);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, seconds);
            total += seconds;
            if (frames % 10 != 9) continue;
            std::vector<std::vector<Vec2>> outlines;
            for (const WobboSpringBody* slime : slimes) outlines.push_back(outlineOf(*slime));
            health = pileHealth(outlines, kRadius, restArea, layout);
            if (health.tangled == 0) break;
        }
        state.SetIterationTime(total / std::max(frames, 1));
    }
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["frames"] = frames;
    state.counters["tangled"] = health.tangled;
    state.counters["deep"] = health.pointsDeep;
    state.counters["nan"] = health.nonFinite;
}

// ---- the reference ------------------------------------------------------------------------------


void addStaticBox(b2World& world, Vec2 centre, Vec2 size) {
    b2BodyDef def;
    def.position = {centre.x, centre.y};
    b2PolygonShape shape;
    shape.SetAsBox(size.x / 2, size.y / 2);
    world.CreateBody(&def)->CreateFixture(&shape, 0);
}

// `subSteps` Box2D steps per frame.
void BM_Box2DBlob(benchmark::State& state, Layout layoutKind, int subSteps) {
    const int count = int(state.range(0));
    const PileLayout layout = layoutFor(layoutKind, count);
    b2World world(b2Vec2(kFreeFallGravity.x, kFreeFallGravity.y));
    if (layoutKind == Layout::Pile) {
        // The same container as addPileContainer.
        const float half = layout.innerWidth / 2;
        addStaticBox(world, {0, -0.5f}, {layout.innerWidth + 1, 1});
        addStaticBox(world, {-half - 0.25f, layout.wallHeight / 2}, {0.5f, layout.wallHeight});
        addStaticBox(world, {half + 0.25f, layout.wallHeight / 2}, {0.5f, layout.wallHeight});
    } else {
        addStaticBox(world, {0, -0.5f}, {40, 1});
    }
    std::vector<std::vector<b2Body*>> rims;
    for (Vec2 centre : layout.centres) rims.push_back(bench::addBox2dBlob(world, {centre.x, centre.y}));
    // The same friction as ours everywhere.
    for (b2Body* body = world.GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            fixture->SetFriction(kFreeFallFriction);
    const float h = kFrame / float(subSteps);
    const auto frame = [&] {
        for (int k = 0; k < subSteps; ++k) world.Step(h, kVelocityIterations, kPositionIterations);
    };
    for (int i = 0; i < kWarmupFrames; ++i) frame();
    for (auto _ : state) frame();

    // A blob's outline: the centres of its rim circles.
    std::vector<std::vector<Vec2>> outlines;
    for (const auto& rim : rims) {
        auto& outline = outlines.emplace_back();
        for (const b2Body* b : rim) outline.push_back({b->GetPosition().x, b->GetPosition().y});
    }
    const float restArea = 0.5f * bench::kRimBodies * kRadius * kRadius * std::sin(2 * b2_pi / bench::kRimBodies);
    reportPerPoint(state, count * (bench::kRimBodies + 1));
    reportHealth(state, outlines, restArea, layout);
}

// The timed window is fixed (150 frames after the warm-up): more iterations would time a later,
// different moment of the scene. The rigid-body blob stops at 200 blobs: beyond, a run takes minutes.
void registerAll() {
    const auto add = [](const std::string& name, auto fn, std::vector<int64_t> counts) {
        auto* b = benchmark::RegisterBenchmark(name.c_str(), fn);
        for (int64_t c : counts) b->Arg(c);
        b->Iterations(kTimedFrames)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    };
    const std::vector<int64_t> ours{1, 10, 50, 100, 200, 1000}, reference{1, 10, 50, 100, 200};
    add("drop/ours", [](benchmark::State& s) { BM_SoftBody(s, Layout::Drop); }, {1});
    benchmark::RegisterBenchmark("spawn/ours", BM_OverlappingSpawn)
        ->Arg(100)
        ->Arg(1000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    add("pile/ours", [](benchmark::State& s) { BM_SoftBody(s, Layout::Pile); }, ours);
    for (int subSteps : {1, 8}) {
        const std::string suffix = "/box2d" + std::to_string(subSteps);
        if (subSteps == 1)
            add("drop" + suffix, [](benchmark::State& s) { BM_Box2DBlob(s, Layout::Drop, 1); }, {1});
        else
            add("drop" + suffix, [](benchmark::State& s) { BM_Box2DBlob(s, Layout::Drop, 8); }, {1});
        if (subSteps == 1)
            add("pile" + suffix, [](benchmark::State& s) { BM_Box2DBlob(s, Layout::Pile, 1); }, reference);
        else
            add("pile" + suffix, [](benchmark::State& s) { BM_Box2DBlob(s, Layout::Pile, 8); }, reference);
    }
}

// Keeps each family's median time per frame and health for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double us = 0;  // median time per frame
        double tangled = 0, deep = 0, crossed = 0, deepest = 0, minArea = 0, escaped = 0, nan = 0;
    };
    std::map<std::string, std::map<int, Result>> results;  // "pile/ours" -> count -> result

    std::map<int, std::pair<double, double>> spawns;  // count -> worst frame (ms), slimes still tangled

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name == "spawn/ours" && !run.error_occurred) {
                spawns[std::stoi(run.run_name.args)] = {double(run.counters.at("worst_ms").value),
                                                        double(run.counters.at("tangled").value)};
                continue;
            }
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Result& r = results[run.run_name.function_name][std::stoi(run.run_name.args)];
            r.us = seconds * 1e6;
            const auto counter = [&run](const char* name) {
                const auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : double(it->second.value);
            };
            r.tangled = counter("tangled");
            r.deep = counter("deep");
            r.crossed = counter("crossed");
            r.deepest = counter("deepest");
            r.minArea = counter("min_area");
            r.escaped = counter("escaped");
            r.nan = counter("nan");
        }
    }

    void printSummary() const {
        std::printf("\nHealth at 5 s (tangled bodies / points > 0.05 R inside another / self-crossing outlines / "
                    "deepest point in R / smallest area / escaped points / non-finite bodies):\n");
        for (const auto& [name, byCount] : results)
            for (const auto& [count, r] : byCount)
                std::printf("  %-12s %5d  %4.0f / %5.0f / %4.0f / %.2f / %.2f / %3.0f / %.0f\n", name.c_str(), count,
                            r.tangled, r.deep, r.crossed, r.deepest, r.minArea, r.escaped, r.nan);
        std::printf("\nscene  blobs  ours us/frame  box2d x1 us  box2d x8 us  ours/box2d x1  ours/box2d x8\n");
        for (const char* scene : {"drop", "pile"}) {
            const auto find = [&](const char* side) { return results.find(std::string(scene) + side); };
            const auto ours = find("/ours");
            if (ours == results.end()) continue;
            for (const auto& [count, o] : ours->second) {
                const auto us = [&](const char* side) {
                    const auto family = find(side);
                    if (family == results.end()) return 0.0;
                    const auto it = family->second.find(count);
                    return it == family->second.end() ? 0.0 : it->second.us;
                };
                const double one = us("/box2d1"), eight = us("/box2d8");
                std::printf("%-5s  %5d  %13.1f  %11.1f  %11.1f  %13.3f  %13.3f\n", scene, count, o.us, one, eight,
                            one > 0 ? o.us / one : 0.0, eight > 0 ? o.us / eight : 0.0);
            }
            const auto growth = [](const std::map<int, Result>& r, int from, int to) {
                const auto a = r.find(from), b = r.find(to);
                return a != r.end() && b != r.end() && a->second.us > 0 ? b->second.us / a->second.us : 0.0;
            };
            if (std::string(scene) != "pile") continue;
            std::printf("pile growth of ours: 10 -> 100 blobs x%.1f, 100 -> 1000 blobs x%.1f\n",
                        growth(ours->second, 10, 100), growth(ours->second, 100, 1000));
            for (const auto& [count, spawn] : spawns) {
                const auto pile = ours->second.find(count);
                if (pile == ours->second.end() || pile->second.us <= 0) continue;
                std::printf("spawned overlapping, %d slimes: worst frame %.1f ms = x%.1f a frame of the pile; "
                            "%.0f still tangled at the end\n",
                            count, spawn.first, spawn.first * 1e3 / pile->second.us, spawn.second);
            }
        }
    }
};

}  // namespace
}  // namespace slime

int main(int argc, char** argv) {
    slime::log::setEcho(false);
    slime::registerAll();
    // Rounds interleaved at random: a noisy machine then slows both sides alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    slime::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}

