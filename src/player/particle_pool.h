#pragma once
// Plays the slime's launch and landing effects from pools of reusable particle systems, so that a
// launch or a landing creates no object in the common case. Each pool starts with three copies of
// its template and grows by one whenever all of its systems are busy; it never shrinks.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"

namespace slime {

class ParticleSystem;

class particlePool : public Component {
public:
    static constexpr int kInitialCopies = 3;

    Asset<Template> slimeJumpParticle;         // launch effect: a template with a particle system
    Asset<Template> slimeTouchGroundParticle;  // landing effect
    std::vector<Ref<ParticleSystem>> slimeJumpParticleList;
    std::vector<Ref<ParticleSystem>> slimeTouchGroundParticleList;

    // At the slime's position, pointing back along the launch (direction: unit launch direction).
    void slimeJumpParticlePlay(Vec3 position, Vec2 direction);
    // At the landing contact, in the template's own rotation.
    void slimeTouchGroundParticlePlay(Vec2 hitPoint);

    void describe(Describer& d) override;
    void start() override;

private:
    // The first system of the pool not playing, or a new copy added to it; nullptr when the
    // template has no particle system.
    ParticleSystem* take(std::vector<Ref<ParticleSystem>>& pool, const Asset<Template>& tmpl);
    ParticleSystem* addCopy(std::vector<Ref<ParticleSystem>>& pool, const Asset<Template>& tmpl);
    bool warned_ = false;
};

}  // namespace slime
