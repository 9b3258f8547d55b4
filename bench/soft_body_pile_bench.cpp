// Slimes among colliders, our soft-body engine against the rigid-body blob a developer without one
// would build, on the same work (the benchmark scenes "drop" and "pile"):
//   - ours: copies of the game's slime template (under the scene's gravity, not the slime's own),
//     the game's whole fixed step per frame (the soft-body world, the host physics step, the trigger
//     pass and the contact pipeline);
//   - the reference, in the same run: every blob a ring of 24 Box2D circle bodies of radius
//     R sin(pi / 24) around a hub circle of 0.4 R, rim and spokes joined by soft distance joints at
//     10 Hz, damping ratio 0.5, rim stretch limited to 1.2x, spokes to no less than 0.5x, 8 velocity
//     and 3 position iterations.
// Both in the same scene layout, frames of 1/50 s, a 2 s untimed warm-up, then 150 timed frames,
// several repetitions on fresh scenes (medians reported).
//
// Counters: ns per point per frame; for the pile its health at the end (blobs with a point more than
// 5% of the radius inside another blob, the deepest such point, the smallest area of a blob against
// its rest area) and the points more than 5% of the radius out of the container. After the runs a
// summary prints, per scene and blob count, both times per frame, their ratio (reference over ours:
// above 1 means ours is faster), both healths, and the growth of each from 10 to 100 blobs, which
// must stay well below the square of the count (x100).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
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

// ---- pile health, on outlines in world space ----------------------------------------------------

float polygonArea(const std::vector<Vec2>& outline) {
    double twice = 0;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(std::fabs(twice) * 0.5);
}

// A point counts as inside another blob, or out of the container, only when it is more than this
// deep (in blob radii): points resting on a surface sit on it within rounding, and a contact that
// the next step resolves may leave a hair of overlap. 5% of the radius is the sinking the landing
// tests allow.
constexpr float kHealthTolerance = 0.05f * kRadius;

float distanceToOutline(const std::vector<Vec2>& outline, Vec2 p) {
    float best = INFINITY;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vec2 a = outline[i], edge = outline[(i + 1) % n] - a;
        const float squared = edge.sqrMagnitude();
        const float t = squared > 0 ? std::clamp(Vec2::dot(p - a, edge) / squared, 0.f, 1.f) : 0.f;
        best = std::min(best, (a + edge * t - p).magnitude());
    }
    return best;
}

struct Health {
    int overlapping = 0;      // blobs with a point deeper than the tolerance inside another blob
    float deepest = 0;        // deepest point of a blob inside another, in blob radii
    float smallestArea = 1;   // of a blob against its rest area
    int escaped = 0;          // points farther than the tolerance outside the container
};

Health healthOf(const std::vector<std::vector<Vec2>>& outlines, float restArea, const PileLayout& layout) {
    Health h;
    for (size_t i = 0; i < outlines.size(); ++i) {
        h.smallestArea = std::min(h.smallestArea, polygonArea(outlines[i]) / restArea);
        bool inside = false;
        for (size_t j = 0; j < outlines.size(); ++j) {
            if (i == j) continue;
            for (Vec2 p : outlines[i])
                if (WobboShapeTools::Contains(outlines[j], p)) {
                    const float depth = distanceToOutline(outlines[j], p);
                    h.deepest = std::max(h.deepest, depth / kRadius);
                    if (depth > kHealthTolerance) inside = true;
                }
        }
        if (inside) ++h.overlapping;
        if (layout.innerWidth > 0)
            for (Vec2 p : outlines[i])
                if (std::fabs(p.x) > layout.innerWidth / 2 + kHealthTolerance || p.y < -kHealthTolerance) ++h.escaped;
    }
    return h;
}

void reportHealth(benchmark::State& state, const Health& h) {
    state.counters["overlapping"] = h.overlapping;
    state.counters["deepest"] = h.deepest;
    state.counters["min_area"] = h.smallestArea;
    state.counters["escaped"] = h.escaped;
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
    PhysicsWorld2D::setGravity({0, -9.81f});
    const int count = int(state.range(0));
    const PileLayout layout = layoutFor(layoutKind, count);
    Scene scene("soft body bench");
    if (layoutKind == Layout::Pile)
        addPileContainer(scene, layout);
    else
        addGroundBox(scene, {40, 1}, {0, -0.5f});
    std::vector<WobboSpringBody*> slimes;
    int points = 0;
    for (Vec2 centre : layout.centres) {
        std::string error;
        WobboSpringBody* slime = spawnSlime(scene, centre, error);
        if (!slime) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The scenes fall under the same gravity for both engines, whatever the game's slime uses.
        slime->overrideWorldGravity = true;
        slime->gravity = slime->theGravity = PhysicsWorld2D::gravity();
        slimes.push_back(slime);
        points += slime->PointMassCount();
    }
    scene.runFrames(kWarmupFrames, kFrame);
    for (auto _ : state) scene.frame(kFrame);  // one frame holds exactly one fixed step

    std::vector<std::vector<Vec2>> outlines;
    for (const WobboSpringBody* slime : slimes) {
        auto& outline = outlines.emplace_back();
        for (const WobboPointMass& pm : slime->mEdgePointMasses) outline.push_back(pm.mPosition);
    }
    const Vec3 scale = slimes.front()->Scale();
    const float restArea = polygonArea(slimes.front()->Shape().mEdgeVertices) * std::fabs(scale.x * scale.y);
    reportPerPoint(state, points);
    reportHealth(state, healthOf(outlines, restArea, layout));
}

// ---- the reference ------------------------------------------------------------------------------


void addStaticBox(b2World& world, Vec2 centre, Vec2 size) {
    b2BodyDef def;
    def.position = {centre.x, centre.y};
    b2PolygonShape shape;
    shape.SetAsBox(size.x / 2, size.y / 2);
    world.CreateBody(&def)->CreateFixture(&shape, 0);
}

void BM_Box2DBlob(benchmark::State& state, Layout layoutKind) {
    const int count = int(state.range(0));
    const PileLayout layout = layoutFor(layoutKind, count);
    b2World world(b2Vec2(0, -9.81f));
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
    for (int i = 0; i < kWarmupFrames; ++i) world.Step(kFrame, kVelocityIterations, kPositionIterations);
    for (auto _ : state) world.Step(kFrame, kVelocityIterations, kPositionIterations);

    // A blob's outline: the centres of its rim circles.
    std::vector<std::vector<Vec2>> outlines;
    for (const auto& rim : rims) {
        auto& outline = outlines.emplace_back();
        for (const b2Body* b : rim) outline.push_back({b->GetPosition().x, b->GetPosition().y});
    }
    const float restArea = 0.5f * bench::kRimBodies * kRadius * kRadius * std::sin(2 * b2_pi / bench::kRimBodies);
    reportPerPoint(state, count * (bench::kRimBodies + 1));
    reportHealth(state, healthOf(outlines, restArea, layout));
}

// The timed window is fixed (150 frames after the warm-up): more iterations would time a later,
// different moment of the scene.
void registerAll() {
    const auto add = [](const char* name, void (*fn)(benchmark::State&, Layout), Layout layout,
                        std::vector<int64_t> counts) {
        auto* b = benchmark::RegisterBenchmark(name, fn, layout);
        for (int64_t c : counts) b->Arg(c);
        b->Iterations(kTimedFrames)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    };
    add("drop/ours", BM_SoftBody, Layout::Drop, {1});
    add("drop/box2d", BM_Box2DBlob, Layout::Drop, {1});
    add("pile/ours", BM_SoftBody, Layout::Pile, {1, 10, 50, 100});
    add("pile/box2d", BM_Box2DBlob, Layout::Pile, {1, 10, 50, 100});
}

// Keeps each family's median time per frame (microseconds) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double us = 0;  // median time per frame
        double overlapping = 0, escaped = 0;
    };
    std::map<std::string, std::map<int, Result>> results;  // "pile/ours" -> count -> result

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Result& r = results[run.run_name.function_name][std::stoi(run.run_name.args)];
            r.us = seconds * 1e6;
            const auto counter = [&run](const char* name) {
                const auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : double(it->second.value);
            };
            r.overlapping = counter("overlapping");
            r.escaped = counter("escaped");
        }
    }

    void printSummary() const {
        std::printf("\nscene  blobs  ours us/frame  box2d blob us/frame  box2d/ours  overlapping ours/box2d  "
                    "escaped ours/box2d\n");
        for (const char* scene : {"drop", "pile"}) {
            const auto ours = results.find(std::string(scene) + "/ours");
            const auto reference = results.find(std::string(scene) + "/box2d");
            if (ours == results.end() || reference == results.end()) continue;
            for (const auto& [count, o] : ours->second) {
                const auto ref = reference->second.find(count);
                if (ref == reference->second.end()) continue;
                const Result& b = ref->second;
                std::printf("%-5s  %5d  %13.1f  %19.1f  %10.2f  %11.0f / %-9.0f  %7.0f / %.0f\n", scene, count, o.us,
                            b.us, b.us / o.us, o.overlapping, b.overlapping, o.escaped, b.escaped);
            }
            const auto growth = [](const std::map<int, Result>& r) {
                const auto a = r.find(10), b = r.find(100);
                return a != r.end() && b != r.end() && a->second.us > 0 ? b->second.us / a->second.us : 0.0;
            };
            if (growth(ours->second) > 0)
                std::printf("%s growth 10 -> 100 blobs: ours x%.1f, box2d blob x%.1f (square of the count: x100)\n",
                            scene, growth(ours->second), growth(reference->second));
        }
    }
};

}  // namespace
}  // namespace slime

int main(int argc, char** argv) {
    slime::log::setEcho(false);
    slime::registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    slime::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
