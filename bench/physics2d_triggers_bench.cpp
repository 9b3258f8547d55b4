// Time per physics step of N colliders on kinematic bodies moving through a field of N triggers
// (half boxes, half concave U polygons; movers half boxes, half circles). The field grows with N
// so each mover meets about the same number of triggers: a broadphase keeps the step linear in N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigid_body_2d.h"
#include "platform/core/time.h"

namespace slime {
namespace {

constexpr float kCell = 2.f;  // one trigger per 2 x 2 cell

// Turns round at the edges of the field.
class Shuttle : public Component {
public:
    float minX = 0, maxX = 0, speed = 3;
    void fixedUpdate() override {
        auto* rb = getComponent<RigidBody2D>();
        float x = transform().position().x;
        if (x > maxX && rb->velocity().x > 0) rb->setVelocity({-speed, rb->velocity().y});
        if (x < minX && rb->velocity().x < 0) rb->setVelocity({speed, rb->velocity().y});
    }
};

struct Field {
    std::unique_ptr<Scene> scene;
    size_t pairs() const { return scene->findSystem<PhysicsWorld2D>()->triggerPairCount(); }
};

Field buildField(int n) {
    Field f;
    f.scene = std::make_unique<Scene>("triggers bench");
    Scene& s = *f.scene;
    int cols = int(std::ceil(std::sqrt(float(n))));
    float width = float(cols) * kCell;
    const std::vector<Vec2> u{{-0.8f, -0.8f}, {0.8f, -0.8f}, {0.8f, 0.8f}, {0.3f, 0.8f},
                              {0.3f, -0.3f},  {-0.3f, -0.3f}, {-0.3f, 0.8f}, {-0.8f, 0.8f}};
    for (int i = 0; i < n; ++i) {
        SceneObject& t = s.createObject("trigger");
        t.transform().setPosition(Vec3{float(i % cols) * kCell, float(i / cols) * kCell, 0});
        if (i % 2) {
            auto& p = t.addComponent<PolygonCollider>();
            p.setPoints(u);
            p.setTrigger(true);
        } else {
            auto& b = t.addComponent<BoxCollider>();
            b.setSize({1.2f, 1.2f});
            b.setTrigger(true);
        }
    }
    for (int i = 0; i < n; ++i) {
        SceneObject& m = s.createObject("mover");
        // Rows between and across the trigger rows, spread along x.
        m.transform().setPosition(Vec3{float((i * 7) % cols) * kCell + 0.5f, float(i / cols) * kCell + 0.4f, 0});
        if (i % 2) {
            m.addComponent<CircleCollider>().setRadius(0.3f);
        } else {
            m.addComponent<BoxCollider>().setSize({0.5f, 0.5f});
        }
        auto& rb = m.addComponent<RigidBody2D>();
        rb.setBodyType(RigidbodyType2D::Kinematic);
        auto& sh = m.addComponent<Shuttle>();
        sh.minX = -kCell;
        sh.maxX = width;
        sh.speed = 2.f + float(i % 5) * 0.5f;
        rb.setVelocity({i % 3 ? sh.speed : -sh.speed, 0});
    }
    return f;
}

void BM_TriggerStep(benchmark::State& state) {
    log::setEcho(false);
    Time::reset();
    Field f = buildField(int(state.range(0)));
    f.scene->runFrames(50);  // warm-up: tables, proxies and pair lists reach their size
    size_t pairs = 0;
    for (auto _ : state) {
        f.scene->frame(0.02f);  // one fixed step per frame
        pairs += f.pairs();
    }
    state.counters["pairs/step"] = benchmark::Counter(double(pairs) / double(state.iterations()));
    state.counters["colliders"] = double(2 * state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace slime

BENCHMARK_MAIN();
