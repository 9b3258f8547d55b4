#pragma once
// Surface properties shared between colliders. In data: a resource path such as "materials/ice"
// (data/resources/materials/ice.json: {"friction": 0.02, "bounciness": 0}); a bare name such as
// "ice" is looked up in materials/ as well.
#include <memory>
#include <string>

namespace slime {

struct PhysicsMaterial {
    float friction = 0.4f;    // Coulomb coefficient, >= 0; the host's default
    float bounciness = 0.0f;  // restitution 0..1 (combined by the soft-body response as a sum)
    // The material used by colliders that name none.
    static const std::shared_ptr<PhysicsMaterial>& defaultMaterial();
    // Parses {"friction": f, "bounciness": b} (both optional); nullptr with a message naming source.
    static std::shared_ptr<PhysicsMaterial> parse(const std::string& text, const std::string& source,
                                                  std::string& error);
};

}  // namespace slime
