// A pile of 1, 10, 50 and 100 slimes in a walled box, 2 simulated seconds after they were dropped:
// time per fixed step and per point mass, for our soft-body engine (the game's whole fixed step:
// the soft-body world, the host physics step, the trigger pass and the contact pipeline) and, in
// the same run, for the same pile built the way a developer without a soft-body engine would:
// every blob a ring of small Box2D circle bodies around a centre body, held by soft distance joints
// tuned to wobble like our slime, with the same number of point masses, the same box and the same
// fixed step.
//
// Sleeping is off on both sides: a sleeping pile costs next to nothing and would hide the cost of
// the contacts being measured.
//
// Each side measures the same 50 steps (the second second after the drop), three times on fresh
// piles; the summary uses the medians.
//
// After the runs a summary prints, per pile size, both times per step, their ratio (reference time
// over ours: above 1 means we are faster) and the growth of each from 10 to 100 slimes, which must
// stay well below the square of the count (100).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "physics/collision_scenarios.h"
#include "physics/wobbo_world.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/time/time.h"

namespace slime {
namespace {

constexpr float kStep = 0.02f;               // the game's fixed step (50 per second)
constexpr int kSettleSteps = 100;            // 2 simulated seconds before measuring
constexpr int kVelocityIterations = 8;       // as the host physics runs Box2D
constexpr int kPositionIterations = 3;
constexpr float kBlobRadius = 1.0f;          // as the slime
constexpr float kPointMass = 1.0f;           // every point mass of the slime weighs 1
constexpr float kWobbleHertz = 3.9f;         // sqrt(600 / 1) / 2 pi: the slime's edge springs
constexpr float kWobbleDamping = 0.5f;

// ---- ours -------------------------------------------------------------------------------------

struct SoftPile {
    std::unique_ptr<Scene> scene;
    int pointMasses = 0;
};

SoftPile buildSoftPile(int count) {
    SoftPile pile;
    Time::reset();
    PhysicsWorld2D::setGravity({0, -9.81f});
    pile.scene = std::make_unique<Scene>("slime pile");
    std::string error;
    const auto slimes = addSlimePile(*pile.scene, count, error);
    if (slimes.empty()) {
        std::fprintf(stderr, "slime pile: %s\n", error.c_str());
        return pile;
    }
    for (const WobboSpringBody* slime : slimes) pile.pointMasses += slime->PointMassCount();
    WobboWorld::World(*pile.scene)->sleepCntRequired = 1 << 30;
    pile.scene->runFrames(kSettleSteps, kStep);
    return pile;
}

// ---- the Box2D reference ------------------------------------------------------------------------

struct RigidPile {
    std::unique_ptr<b2World> world;
    int pointMasses = 0;
};

b2Body* addCircle(b2World& world, b2Vec2 position, float radius) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = position;
    def.allowSleep = false;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = kPointMass / (b2_pi * radius * radius);  // each body weighs one point mass
    fixture.friction = 0.4f;
    body->CreateFixture(&fixture);
    return body;
}

void joinSoftly(b2World& world, b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    def.Initialize(a, b, a->GetPosition(), b->GetPosition());
    b2LinearStiffness(def.stiffness, def.damping, kWobbleHertz, kWobbleDamping, a, b);
    world.CreateJoint(&def);
}

// A ring of `ringCount` circles around a centre circle; neighbours, next-but-one neighbours and
// spokes joined, as one would hold a ring's shape without shape matching.
void addBlob(b2World& world, b2Vec2 centre, int ringCount) {
    const float spacing = 2 * b2_pi * kBlobRadius / float(ringCount);
    const float radius = spacing * 0.5f;
    b2Body* hub = addCircle(world, centre, radius * 2);
    std::vector<b2Body*> ring;
    for (int i = 0; i < ringCount; ++i) {
        const float a = 2 * b2_pi * float(i) / float(ringCount);
        ring.push_back(addCircle(world, centre + b2Vec2(kBlobRadius * std::cos(a), kBlobRadius * std::sin(a)), radius));
    }
    for (int i = 0; i < ringCount; ++i) {
        joinSoftly(world, ring[size_t(i)], ring[size_t((i + 1) % ringCount)]);
        joinSoftly(world, ring[size_t(i)], ring[size_t((i + 2) % ringCount)]);
        joinSoftly(world, ring[size_t(i)], hub);
    }
}

void addWall(b2World& world, b2Vec2 centre, b2Vec2 size) {
    b2BodyDef def;
    def.position = centre;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(size.x / 2, size.y / 2);
    body->CreateFixture(&shape, 0);
}

RigidPile buildRigidPile(int count, int pointsPerBlob) {
    RigidPile pile;
    pile.world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    pile.world->SetAllowSleeping(false);
    b2World& world = *pile.world;
    // The same box and the same drop positions as addSlimePile.
    const Vec2 inner = slimePileBoxSize(count);
    const float t = 1.0f;
    addWall(world, {0, -t / 2}, {inner.x + 2 * t, t});
    addWall(world, {0, inner.y + t / 2}, {inner.x + 2 * t, t});
    addWall(world, {-inner.x / 2 - t / 2, inner.y / 2}, {t, inner.y});
    addWall(world, {inner.x / 2 + t / 2, inner.y / 2}, {t, inner.y});
    const int perRow = std::max(1, int(std::ceil(std::sqrt(float(count)))));
    const float cell = 2 * kBlobRadius + 0.5f;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow, column = i % perRow;
        const float shift = float(row % 2) * cell * 0.25f;
        addBlob(world, {-inner.x * 0.5f + cell * (float(column) + 0.5f) + 0.25f - shift * 0.5f,
                        cell * (float(row) + 0.5f) + 0.25f},
                pointsPerBlob - 1);
        pile.pointMasses += pointsPerBlob;
    }
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep, kVelocityIterations, kPositionIterations);
    return pile;
}

int slimePointMasses() {
    Scene scene("count");
    std::string error;
    WobboSpringBody* slime = addSlime(scene, {}, error);
    return slime ? slime->PointMassCount() : 25;
}

void reportPerPointMass(benchmark::State& state, int pointMasses) {
    state.counters["point_masses"] = pointMasses;
    // Seconds per step and point mass (shown in the counter's own unit, scaled by the reporter).
    state.counters["per_point_mass"] =
        benchmark::Counter(double(pointMasses), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SoftBodyPile(benchmark::State& state) {
    SoftPile pile = buildSoftPile(int(state.range(0)));
    if (!pile.pointMasses) {
        state.SkipWithError("the slime pile could not be built");
        return;
    }
    for (auto _ : state) pile.scene->frame(kStep);  // one frame = exactly one fixed step
    reportPerPointMass(state, pile.pointMasses);
}

void BM_Box2DRingPile(benchmark::State& state) {
    RigidPile pile = buildRigidPile(int(state.range(0)), slimePointMasses());
    for (auto _ : state) pile.world->Step(kStep, kVelocityIterations, kPositionIterations);
    reportPerPointMass(state, pile.pointMasses);
}

// A fixed window, the second second after the drop, so both sides measure the same moment of the
// pile (it keeps settling; more iterations would measure a different pile).
constexpr int kMeasuredSteps = 50;
BENCHMARK(BM_SoftBodyPile)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Iterations(kMeasuredSteps)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DRingPile)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Iterations(kMeasuredSteps)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per step (microseconds) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<int, double>> perStep;  // family -> count -> us per step

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The median of the repetitions.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            perStep[run.run_name.function_name][std::stoi(run.run_name.args)] = seconds * 1e6;
        }
    }

    void printSummary() const {
        const auto ours = perStep.find("BM_SoftBodyPile");
        const auto reference = perStep.find("BM_Box2DRingPile");
        if (ours == perStep.end() || reference == perStep.end()) return;
        std::printf("\nslimes  ours us/step  box2d rings us/step  box2d/ours\n");
        for (const auto& [count, us] : ours->second) {
            const auto ref = reference->second.find(count);
            if (ref == reference->second.end()) continue;
            std::printf("%6d  %12.1f  %19.1f  %10.2f\n", count, us, ref->second, ref->second / us);
        }
        const auto growth = [](const std::map<int, double>& times) {
            const auto a = times.find(10), b = times.find(100);
            return a != times.end() && b != times.end() && a->second > 0 ? b->second / a->second : 0.0;
        };
        std::printf("growth 10 -> 100 slimes: ours x%.1f, box2d rings x%.1f (square of the count: x100)\n",
                    growth(ours->second), growth(reference->second));
    }
};

}  // namespace
}  // namespace slime

int main(int argc, char** argv) {
    slime::log::setEcho(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    slime::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
