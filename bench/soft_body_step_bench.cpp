// One fixed step of the soft-body world (8 sub-steps of 1/50 s) with K free slimes: no ground, no
// contacts, just gravity, springs, shape matching, integration, pose derivation and the post pass.
// The slimes are copies of the game's own template, so what is measured is what is played.
//
// Reported: time per step, time per point mass per sub-step (the engine's unit of work) and time
// per blob per step. The reference in the same run is the rigid-body blob we compare
// against (a ring of 24 circles on soft distance joints around a hub, Box2D, 8 velocity / 3 position
// iterations, one step of 1/50 s), free-falling the same way: compare the two per-blob figures as a
// ratio, never the absolute times of different runs.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "box2d_blob.h"
#include "physics/soft_body_scenarios.h"
#include "physics/wobbo_world.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/core/time.h"

namespace slime {
namespace {

constexpr float kStep = 0.02f;
constexpr int32_t kIterations = 8;
constexpr float kSpacing = 3.f;          // centre to centre: radius 1 slimes never touch
constexpr int64_t kResetEvery = 250;     // steps of falling before the slimes are put back
constexpr int kWarmupSteps = 100;        // 2 s untimed, as the bench scenes have it

Vec2 gridPosition(int32_t i, int32_t columns) {
    return {float(i % columns) * kSpacing, 10.f + float(i / columns) * kSpacing};
}

struct FreeSlimes {
    std::unique_ptr<Scene> scene;
    std::vector<WobboSpringBody*> bodies;
    std::vector<Vec2> starts;
    int64_t pointMasses = 0;
    WobboWorld* world = nullptr;

    void putBack() {
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetPositionAngleAll(starts[i], 0, true, true);
    }
};

FreeSlimes buildFreeSlimes(int32_t count) {
    FreeSlimes f;
    f.scene = std::make_unique<Scene>("soft body step bench");
    const int32_t columns = int32_t(std::ceil(std::sqrt(float(count))));
    for (int32_t i = 0; i < count; ++i) {
        std::string error;
        WobboSpringBody* body = spawnSlime(*f.scene, gridPosition(i, columns), error);
        if (!body) {
            std::fprintf(stderr, "soft_body_step_bench: %s\n", error.c_str());
            std::exit(1);
        }
        f.bodies.push_back(body);
        f.starts.push_back(gridPosition(i, columns));
        f.pointMasses += body->PointMassCount();
    }
    f.scene->runFrames(1, kStep);  // the bodies register
    f.world = WobboWorld::World(*f.scene);
    return f;
}

void BM_SoftBodyStep(benchmark::State& state) {
    log::setEcho(false);
    Time::reset();
    PhysicsWorld2D::setGravity({0, -9.81f});
    FreeSlimes f = buildFreeSlimes(int32_t(state.range(0)));
    for (int i = 0; i < kWarmupSteps; ++i) f.world->update(kStep, kIterations);
    f.putBack();
    int64_t sinceReset = 0;
    for (auto _ : state) {
        f.world->update(kStep, kIterations);
        if (++sinceReset == kResetEvery) {
            // Bounded speeds and coordinates, so late steps do the same work as early ones.
            state.PauseTiming();
            f.putBack();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    const double steps = double(state.iterations());
    state.counters["point masses"] = double(f.pointMasses);
    // Inverted rates: seconds per unit, printed with their SI prefix (875ns, 217us).
    state.counters["per pm substep"] = benchmark::Counter(steps * double(f.pointMasses) * kIterations,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per blob step"] =
        benchmark::Counter(steps * double(f.bodies.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoftBodyStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// ---- reference: the rigid-body blob ------------------------------------------------------------



void BM_RigidBlobReferenceStep(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    const int32_t columns = int32_t(std::ceil(std::sqrt(float(count))));
    const auto build = [&] {
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        for (int32_t i = 0; i < count; ++i) {
            const Vec2 p = gridPosition(i, columns);
            bench::addBox2dBlob(*world, {p.x, p.y});
        }
        return world;
    };
    std::unique_ptr<b2World> world = build();
    for (int i = 0; i < kWarmupSteps; ++i) world->Step(kStep, 8, 3);
    int64_t sinceReset = 0;
    for (auto _ : state) {
        world->Step(kStep, 8, 3);
        if (++sinceReset == kResetEvery) {
            state.PauseTiming();
            world = build();
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    const double steps = double(state.iterations());
    state.counters["bodies"] = double(count * (bench::kRimBodies + 1));
    state.counters["per blob step"] =
        benchmark::Counter(steps * double(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RigidBlobReferenceStep)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace slime

BENCHMARK_MAIN();
