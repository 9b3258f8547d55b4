/*
 * Keeps one list of particle systems for launches and one for landings. Both play methods ask take
 * for an idle system, place it and start it; a system becomes available again simply by no longer
 * playing, so nothing has to be handed back. If no copy can be made, the effect is skipped.
 */
#include "player/particle_pool.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/particles/particle_system.h"

namespace slime {

SLIME_REGISTER_COMPONENT(particlePool);

void particlePool::describe(Describer& d) {
    d.field("slimeJumpParticle", slimeJumpParticle);
    d.field("slimeTouchGroundParticle", slimeTouchGroundParticle);
    d.field("slimeJumpParticleList", slimeJumpParticleList);
    d.field("slimeTouchGroundParticleList", slimeTouchGroundParticleList);
}

void particlePool::start() {
    slimeJumpParticleList.clear();
    slimeTouchGroundParticleList.clear();
    for (int i = 0; i < kInitialCopies; ++i) {
        addCopy(slimeJumpParticleList, slimeJumpParticle);
        addCopy(slimeTouchGroundParticleList, slimeTouchGroundParticle);
    }
}

// Adds the copy to the pool only once a particle system is found in it. An unset template gives
// nullptr without a warning.
ParticleSystem* particlePool::addCopy(std::vector<Ref<ParticleSystem>>& pool, const Asset<Template>& tmpl) {
    if (!tmpl) return nullptr;
    std::string error;
    SceneObject* copy = scene().instantiate(*tmpl, &gameObject(), &error);
    ParticleSystem* system = copy ? copy->getComponentInChildren<ParticleSystem>(true) : nullptr;
    if (!system) {
        // The flag is shared by both pools, so a component warns once even if both templates fail.
        if (!warned_)
            log::warning(gameObject().path() + ": particle template '" + tmpl.path() + "' " +
                         (copy ? "has no ParticleSystem" : "cannot be copied: " + error));
        warned_ = true;
        // A failed template is tried again on later plays; without this, each try would leave an
        // unused object behind.
        if (copy) destroy(copy);
        return nullptr;
    }
    pool.emplace_back(system);
    return system;
}

ParticleSystem* particlePool::take(std::vector<Ref<ParticleSystem>>& pool, const Asset<Template>& tmpl) {
    // Entries whose object is gone or about to go are dropped first, because the loop below
    // dereferences each one.
    std::erase_if(pool, [](const Ref<ParticleSystem>& p) { return !p || p->destroyPending(); });
    for (auto& p : pool)
        if (!p->isPlaying()) return p.get();
    // With three systems still playing, a fourth request makes the pool four long.
    return addCopy(pool, tmpl);
}

void particlePool::slimeJumpParticlePlay(Vec3 position, Vec2 direction) {
    ParticleSystem* system = take(slimeJumpParticleList, slimeJumpParticle);
    if (!system) return;
    Transform& t = system->transform();
    t.setPosition(position);
    // The effect's up axis points back along the launch, away from where the slime flies.
    t.setRotation(Vec2::signedAngle({0, 1}, -direction));
    system->play();
}

void particlePool::slimeTouchGroundParticlePlay(Vec2 hitPoint) {
    ParticleSystem* system = take(slimeTouchGroundParticleList, slimeTouchGroundParticle);
    if (!system) return;
    system->transform().setPosition({hitPoint.x, hitPoint.y, 0});
    system->play();
}

}  // namespace slime
