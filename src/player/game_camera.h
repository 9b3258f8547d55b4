#pragma once
// A simple smoothed follow camera: every frame it closes 20% of the distance to the target plus
// addY above it, keeping its own depth. The factor is per frame, not per second.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class gameCamera : public Component {
public:
    static constexpr float kFollow = 0.2f;

    Ref<SceneObject> target;  // followed; without one the camera stays where it is
    float addY = 0;           // world units above the target
    Vec3 po;                  // the point the camera moves towards

    void describe(Describer& d) override;
    void start() override;
    void update() override;
};

}  // namespace slime
