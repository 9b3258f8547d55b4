#pragma once
// Small components for the drawing demo and its tests: a textured disc mesh rebuilt every frame
// (the way the soft body rewrites its mesh) and a swinging motion for the camera to follow.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

// Rebuilds a disc of `segments` rim vertices around a centre vertex each frame, its radius
// wobbling by `wobble` (fraction) at `speed` cycles per second; uv maps the disc onto the whole
// texture of the renderer's material.
class DemoWobbleMesh final : public Component {
public:
    float radius = 1.f;
    int segments = 32;
    float wobble = 0.08f;
    float speed = 1.5f;

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    void rebuild(float time);
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<int> triangles_;
};

// Moves its object along `amplitude` x sin(2 pi t / period) from where it started.
class DemoSwing final : public Component {
public:
    Vec2 amplitude{6, 1};
    float period = 4.f;

    void describe(Describer& d) override;
    void start() override;
    void update() override;

private:
    Vec3 origin_{};
    float time_ = 0;
};

}  // namespace slime
