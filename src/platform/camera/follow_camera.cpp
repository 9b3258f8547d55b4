/*
 * Moves this object toward its target and copies the resulting position to the driven camera. Each
 * lateUpdate finds the camera, sets its size, damps toward the goal, confines the point and only
 * then writes the transforms. The size comes first because confining reads the camera's view
 * extents.
 */
#include "platform/camera/follow_camera.h"

#include <cmath>

#include "platform/camera/camera_confiner.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/core/time.h"

namespace slime {

SLIME_REGISTER_COMPONENT(FollowCamera);

void FollowCamera::setFollow(Transform& target) { follow = &target.gameObject(); }

Camera* FollowCamera::drivenCamera() const { return camera ? camera.get() : Camera::main(); }

Vec2 FollowCamera::targetPoint() const { return follow->transform().position().xy() + offset; }

Vec2 FollowCamera::confined(Vec2 p, Camera& cam) {
    if (auto* confiner = getComponent<CameraConfiner>(); confiner && confiner->enabled())
        return confiner->confine(p, cam.viewHalfExtents());
    return p;
}

// Only clears the flag; the jump itself happens in the next lateUpdate that has a camera and a
// target.
void FollowCamera::snapToTarget() { snapped_ = false; }

void FollowCamera::lateUpdate() {
    Camera* cam = drivenCamera();
    if (!cam) return;
    if (orthographicSize > 0) cam->orthographicSize = orthographicSize;
    Vec3 own = transform().position();
    Vec2 p = own.xy();
    if (follow) {
        Vec2 goal = targetPoint();
        if (!snapped_) {
            p = goal;
            snapped_ = true;
        } else {
            float dt = Time::deltaTime();
            auto approach = [dt](float from, float to, float tau) {
                if (tau <= 0) return to;
                // With dt equal to tau the factor is 1 - exp(-1), about 0.63, so a move from 0 to
                // 10 reaches 6.3.
                return from + (to - from) * (1.f - std::exp(-dt / tau));
            };
            p = {approach(p.x, goal.x, damping.x), approach(p.y, goal.y, damping.y)};
        }
    }
    // The confined point is what gets stored, so the next frame's damping starts from inside the
    // outline.
    p = confined(p, *cam);
    transform().setPosition({p.x, p.y, own.z});
    if (&cam->gameObject() != &gameObject()) cam->transform().setPosition({p.x, p.y, own.z});
}

void FollowCamera::describe(Describer& d) {
    d.field("follow", follow);
    d.field("offset", offset);
    d.field("damping", damping);
    d.field("camera", camera);
    d.field("orthographicSize", orthographicSize);
}

}  // namespace slime
