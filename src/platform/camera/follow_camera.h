#pragma once
// A virtual camera that follows a target and drives the real camera. Each lateUpdate it moves its
// own position toward the target (plus `offset`) with exponential damping, keeps the view inside
// the CameraConfiner on the same object if there is one, and places the camera there.
//
// Damping is a time constant in seconds of scaled game time, per axis: each frame closes
// 1 - exp(-dt / damping) of the remaining distance, so the path does not depend on the frame
// rate (0 follows exactly). The first frame with a target jumps straight to it.
// Without a target the virtual camera stays where its transform is and still drives the camera.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace slime {

class Camera;
class SceneObject;

class FollowCamera final : public Component {
public:
    Ref<SceneObject> follow;       // the object to keep in view
    Vec2 offset{};                 // world units added to the target's position
    Vec2 damping{0.25f, 0.25f};    // seconds, per axis; 0 = no lag
    Ref<Camera> camera;            // the camera driven; empty: the main camera
    float orthographicSize = 0;    // > 0: sets the camera's size; 0 leaves it as it is

    void setFollow(SceneObject* target) { follow = target; }
    void setFollow(Transform& target);
    // Places the view at the target now, without damping (after a respawn, a level load).
    void snapToTarget();
    // The camera this drives now (camera, else Camera::main()).
    Camera* drivenCamera() const;

    void describe(Describer& d) override;
    void lateUpdate() override;

private:
    Vec2 targetPoint() const;
    Vec2 confined(Vec2 p, Camera& cam);
    bool snapped_ = false;
};

}  // namespace slime
