// Small components for demo and test scenes.
#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics2d/collider.h"
#include "platform/render/camera.h"
#include "progress/level.h"
#include "progress/level_mananger.h"

namespace slime {

// Falls under constant gravity (semi-implicit Euler in fixed steps); proves the fixed step and the
// trace without any physics engine.
class fallUnderGravity final : public Component {
public:
    Vec2 gravity{0, -9.81f};
    Vec2 velocity{};
    void describe(Describer& d) override {
        d.field("gravity", gravity);
        d.field("velocity", velocity);
    }
    void fixedUpdate() override {
        float dt = Time::fixedDeltaTime();
        velocity += gravity * dt;
        transform().setPosition(transform().position() + Vec3(velocity * dt));
    }
};
SLIME_REGISTER_COMPONENT(fallUnderGravity);

// On a camera: frames the whole of the level being played (its camera bounds, plus `margin`
// world units around them), for level previews and screenshots.
class levelPreview final : public Component {
public:
    float margin = 0.5f;
    void describe(Describer& d) override { d.field("margin", margin); }
    void lateUpdate() override {
        Camera* cam = getComponent<Camera>();
        levelMananger* m = levelMananger::instance.get();
        if (!cam || !m || !m->nowLevelInstance || !m->nowLevelInstance->polyCollider) return;
        const Bounds b = m->nowLevelInstance->polyCollider->bounds();
        const Vec2 half = b.extents() + Vec2{margin, margin};
        cam->orthographicSize = std::max(half.y, half.x / cam->aspect());
        const Vec2 c = b.center();
        transform().setPosition({c.x, c.y, transform().position().z});
    }
};
SLIME_REGISTER_COMPONENT(levelPreview);

}  // namespace slime
