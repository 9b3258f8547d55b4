#pragma once
// Surface properties shared between colliders. In data: a resource path such as "materials/ice"
// (data/resources/materials/ice.json: {"friction": 0.05, "bounciness": 0}).
#include <memory>

namespace slime {

struct PhysicsMaterial {
    float friction = 0.4f;    // Coulomb coefficient; the host's default
    float bounciness = 0.0f;  // restitution 0..1 (combined by the soft-body response as a sum)
    // The material used by colliders that name none.
    static const std::shared_ptr<PhysicsMaterial>& defaultMaterial();
};

}  // namespace slime
