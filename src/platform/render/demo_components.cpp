/*
 * Two animated components: one regenerates a disc mesh from the global clock, the other offsets
 * its object from a remembered start. start() has to run before update() in both, since it bounds
 * the segment count that rebuild() divides by and records the origin the swing is measured from.
 */
#include "platform/render/demo_components.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/time/time.h"

namespace slime {

SLIME_REGISTER_COMPONENT(DemoWobbleMesh);
SLIME_REGISTER_COMPONENT(DemoSwing);

void DemoWobbleMesh::describe(Describer& d) {
    d.field("radius", radius);
    d.field("segments", segments);
    d.field("wobble", wobble);
    d.field("speed", speed);
}

void DemoWobbleMesh::start() {
    segments = std::clamp(segments, 3, 1024);
    rebuild(0);
}

void DemoWobbleMesh::update() { rebuild(float(Time::time())); }

void DemoWobbleMesh::rebuild(float t) {
    auto* filter = getComponent<MeshFilter>();
    if (!filter) filter = &gameObject().addComponent<MeshFilter>();
    int n = segments;
    vertices_.resize(size_t(n) + 1);
    uv_.resize(size_t(n) + 1);
    vertices_[0] = {0, 0, 0};
    uv_[0] = {0.5f, 0.5f};
    // Squash and stretch: wider when shorter, as a jelly would.
    float phase = std::sin(2 * kPi * speed * t);
    // The two axes move in opposition: with wobble 0.08 and phase 1 the disc is 1.08 wide and 0.92
    // high.
    float sx = 1 + wobble * phase, sy = 1 - wobble * phase;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * i / n;
        // sin(3a) puts three bulges round the rim; the 1.7 keeps them out of step with the squash.
        float ripple = 1 + 0.5f * wobble * std::sin(3 * a + 2 * kPi * speed * 1.7f * t);
        Vec2 dir{std::cos(a), std::sin(a)};
        vertices_[size_t(i) + 1] = {dir.x * radius * sx * ripple, dir.y * radius * sy * ripple, 0};
        uv_[size_t(i) + 1] = {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.y};
    }
    // Indices depend on n alone. The modulo closes the fan: with n = 32 the last triangle is {0,
    // 32, 1}.
    if (triangles_.size() != size_t(n) * 3) {
        triangles_.clear();
        for (int i = 0; i < n; ++i) triangles_.insert(triangles_.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    Mesh& mesh = filter->mesh();
    if (mesh.vertexCount() != n + 1) {
        mesh.clear();
        mesh.setVertices(vertices_);
        mesh.setUV(uv_);
        mesh.setTriangles(triangles_);
        mesh.markDynamic();
    } else {
        // Same vertex count, so uv and triangles already in the mesh still fit.
        mesh.setVertices(vertices_);
    }
    mesh.recalculateBounds();
}

void DemoSwing::describe(Describer& d) {
    d.field("amplitude", amplitude);
    d.field("period", period);
}

void DemoSwing::start() { origin_ = transform().position(); }

void DemoSwing::update() {
    time_ += Time::deltaTime();
    // The floor keeps a zero period from dividing by zero.
    float s = std::sin(2 * kPi * time_ / std::max(period, 1e-3f));
    transform().setPosition(origin_ + Vec3(amplitude * s));
}

}  // namespace slime
