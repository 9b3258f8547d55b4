#include "mechanics/forces/hazards.h"

#include "mechanics/forces/body_list.h"
#include "physics/wobbo_body.h"
#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/collision.h"

namespace slime {

SLIME_REGISTER_COMPONENT(touchExplode);
SLIME_REGISTER_COMPONENT(autoDestory);

namespace {
constexpr const char* kLaunchEndTag = "launchEnd";
}

// ---- touchExplode ----

void touchExplode::describe(Describer& d) {
    d.field("explodeBox", explodeBox);
    d.field("explodeForce", explodeForce);
}

void touchExplode::onTriggerEnter(Collider& other) {
    if (gameObject().destroyPending()) return;  // went off already this step
    log::info(other.gameObject().name());
    // A hazard flying through a trigger area of the end meets it here rather than in a collision.
    if (other.compareTag(kLaunchEndTag)) {
        destroy(&gameObject());
        return;
    }
    WobboBody* body = playerBody(other);
    if (!body || !explodeBox || !other.bounds().intersects(explodeBox->bounds())) return;
    const Vec3 hazardAt = transform().position();
    const Vec3 slimeAt = other.transform().position();
    transform().setPosition(slimeAt);
    // Away from the hazard's centre; a slime exactly on it goes straight up.
    Vec2 away = (slimeAt.xy() - hazardAt.xy()).normalized();
    if (away == Vec2{}) away = {0, 1};
    body->AddForce(away * explodeForce, false);
    destroy(&gameObject());
}

void touchExplode::onCollisionEnter(const Collision& collision) {
    if (collision.collider && collision.collider->compareTag(kLaunchEndTag)) destroy(&gameObject());
}

// ---- autoDestory ----

void autoDestory::describe(Describer& d) { d.field("time", time); }

void autoDestory::update() {
    if (time > 0)
        time -= Time::deltaTime();
    else if (!gameObject().destroyPending())
        destroy(&gameObject());
}

}  // namespace slime
