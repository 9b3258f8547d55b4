/*
 * Emits, moves and draws small textured quads. play() resets the emission clock and fires a burst;
 * simulate(), called by ParticleSimulation once awake() has registered the system, ages and moves
 * the particles and then emits what the elapsed time is due. Particles hold world positions, so
 * those already emitted do not follow the object when it moves. stop() ends only the emission, and
 * living particles run out their lifetime; clear() removes them at once. draw() derives size and
 * opacity from each particle's age and changes nothing.
 */
#include "platform/particles/particle_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/component_registry.h"
#include "platform/core/scene.h"
#include "platform/particles/particle_simulation.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture.h"

namespace slime {

SLIME_REGISTER_COMPONENT(ParticleSystem);

namespace {
// A soft round dot, used when the material has no texture: alpha falls off smoothly to the rim.
Texture* softDot() {
    // Built on first use and shared by all systems. If SDL cannot create the surface, the empty
    // pointer is kept and no further attempt is made.
    static std::shared_ptr<Texture> dot = [] {
        constexpr int n = 32;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return std::shared_ptr<Texture>();
        for (int y = 0; y < n; ++y) {
            auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1, so column 0 lies at -0.96875 and the dot is
                // symmetric.
                float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                float r = std::sqrt(dx * dx + dy * dy);
                float a = mathf::clamp01((1.f - r) * 3.f);  // solid core, soft last third
                row[4 * x + 0] = row[4 * x + 1] = row[4 * x + 2] = 255;
                // Smoothstep flattens both ends of the fade: at r = 5/6, a is 0.5 and the alpha
                // byte about 128.
                row[4 * x + 3] = Uint8(a * a * (3 - 2 * a) * 255.f + 0.5f);
            }
        }
        return std::make_shared<Texture>(s, "particle dot");
    }();
    return dot.get();
}
}  // namespace

void ParticleSystem::describe(Describer& d) {
    Renderer::describe(d);
    d.field("duration", duration);
    d.field("loop", loop);
    d.field("playOnAwake", playOnAwake);
    d.field("burstCount", burstCount);
    d.field("rateOverTime", rateOverTime);
    d.field("startLifetime", startLifetime);
    d.field("startSpeed", startSpeed);
    d.field("startSize", startSize);
    d.field("endSize", endSize);
    d.field("randomness", randomness);
    d.field("spread", spread);
    d.field("shapeRadius", shapeRadius);
    d.field("gravity", gravity);
    d.field("damping", damping);
    d.field("startColor", startColor);
    d.field("endAlpha", endAlpha);
    d.field("maxParticles", maxParticles);
    d.field("seed", seed);
    d.method("play", &ParticleSystem::play);
    d.method("stop", &ParticleSystem::stop);
    d.method("clear", &ParticleSystem::clear);
}

void ParticleSystem::awake() {
    scene().system<ParticleSimulation>().add(*this);
    // A seed of 0 falls back to the instance id. Setting the lowest bit keeps the state non-zero,
    // since xorshift would stay at zero forever.
    rng_ = uint32_t(seed != 0 ? seed : int(instanceId())) * 2654435761u | 1u;
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    if (playOnAwake) play();
}

void ParticleSystem::onDestroy() {
    if (auto* s = scene().findSystem<ParticleSimulation>()) s->remove(*this);
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and the same effect looks the same run after run.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, which gives values from 0 up to but not including 1.
    return float(rng_ >> 8) * (1.f / 16777216.f);
}

// Restarts the emission without removing living particles, so calling it again adds another burst
// to them, up to maxParticles.
void ParticleSystem::play() {
    particles_.reserve(size_t(std::max(0, maxParticles)));
    playing_ = true;
    time_ = 0;
    rateCarry_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    const Vec2 origin = transform().position().xy();
    const Vec2 up = transform().up();
    for (int i = 0; i < count; ++i) spawn(origin, up);
}

// Once maxParticles are alive, new ones are dropped, not postponed. The order of the random01()
// calls is part of the look: reordering them changes the effect a given seed produces.
void ParticleSystem::spawn(const Vec2& origin, Vec2 up) {
    if (int(particles_.size()) >= maxParticles) return;
    // With randomness 0.2, a value of 5 varies between 4 and 6.
    auto vary = [this](float v) { return v * (1.f + randomness * (2.f * random01() - 1.f)); };
    Particle p;
    // spread is the full cone in degrees: 60 gives up to 30 on either side of up.
    const float angle = (random01() - 0.5f) * spread;
    const Vec2 dir = mathf::rotate(up, angle);
    p.velocity = dir * vary(startSpeed);
    p.position = origin;
    if (shapeRadius > 0) {
        // Uniform over the disc: radius by the square root of a uniform number.
        float a = random01() * 2 * kPi, r = shapeRadius * std::sqrt(random01());
        p.position += Vec2{std::cos(a), std::sin(a)} * r;
    }
    // The lower bound keeps the division by lifetime in draw() defined.
    p.lifetime = std::max(1e-3f, vary(startLifetime));
    p.size = std::max(0.f, vary(startSize));
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    // Age and move; the dead are swapped out (order does not matter for additive-looking dots).
    const float keep = std::max(0.f, 1.f - damping * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            // i stays put, because the particle moved into this slot has not been aged yet.
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;  // semi-implicit Euler
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    float before = time_;
    time_ += dt;
    if (before < duration || loop) {
        // Counts only the part of the step that lies within duration: with duration 1, a step from
        // 0.9 to 1.1 emits for 0.1 s.
        const float emitting = std::min(time_, duration) - std::min(before, duration);
        // The fraction is carried between frames, or low rates would never emit. At 10 per second
        // and 0.016 s steps, 0.16 accrues per frame; the seventh reaches 1.12, emits one and keeps
        // 0.12.
        rateCarry_ += double(rateOverTime) * std::max(0.f, emitting);
        int n = int(rateCarry_);
        rateCarry_ -= n;
        emit(n);
    }
    if (time_ >= duration) {
        if (loop && duration > 0) {
            // Keeps the overshoot, so cycles do not drift with the frame rate.
            time_ = std::fmod(time_, duration);
            emit(burstCount);  // the burst of the new cycle
        } else if (particles_.empty()) {
            // A one-shot effect counts as playing until its last particle has died.
            playing_ = false;
        }
    }
}

void ParticleSystem::draw(DrawList& list) {
    if (particles_.empty()) return;
    Texture* tex = materialTexture();
    if (!tex) tex = softDot();
    const Color mc = materialColor();
    const Color base{startColor.r * mc.r, startColor.g * mc.g, startColor.b * mc.b, startColor.a * mc.a};
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        // A negative endSize keeps the size constant. Otherwise the end size is scaled by the
        // particle's own variation: with startSize 2 and endSize 1, a particle born at 3 ends at
        // 1.5.
        const float size = endSize < 0 ? p.size : mathf::lerp(p.size, endSize * (p.size / std::max(startSize, 1e-6f)), t);
        const float h = size * 0.5f;
        Color c = base;
        c.a *= mathf::lerp(1.f, endAlpha, t);
        DrawVertex q[4] = {{p.position + Vec2{-h, -h}, c, {0, 0}},
                           {p.position + Vec2{-h, h}, c, {0, 1}},
                           {p.position + Vec2{h, h}, c, {1, 1}},
                           {p.position + Vec2{h, -h}, c, {1, 0}}};
        list.addQuad(tex, q);
    }
}

}  // namespace slime
