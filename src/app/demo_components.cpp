// Small components for demo and test scenes.
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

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

}  // namespace slime
