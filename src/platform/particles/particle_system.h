#pragma once
// A particle effect: bursts and a steady stream of small quads that fly off the emitter, fall with
// gravity, shrink or grow and fade over their lifetime. Particles live in world space: moving the
// emitter after emission does not drag them along.
//
// Emission direction is the emitter's up axis (its world rotation turns the whole effect), spread
// uniformly over a cone of `spread` degrees around it; each particle starts on a disc of
// `shapeRadius` around the emitter. Simulation runs once per frame on scaled time.
//
//   {"type": "ParticleSystem", "burstCount": 12, "startLifetime": 0.4, "startSpeed": 3,
//    "spread": 120, "gravity": [0, -9.8], "startColor": "#a0ff80", "startSize": 0.15,
//    "loop": false, "duration": 0.5}
//
// Life cycle: play() starts a cycle of `duration` seconds with a burst of burstCount particles at
// once, then rateOverTime particles per second; a looping system starts a new cycle (and burst)
// at the end of each one. isPlaying() holds from play() until a non-looping cycle is over and its
// last particle has died, or until stop(). stop() only ends emission: live particles finish their
// lives (isAlive()); clear() removes them.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/renderer.h"

namespace slime {

class ParticleSystem final : public Renderer {
public:
    float duration = 1;         // seconds of one emission cycle
    bool loop = false;
    bool playOnAwake = true;    // play whenever the system becomes active and enabled
    int burstCount = 10;        // particles at the start of each cycle
    float rateOverTime = 0;     // further particles per second during a cycle
    float startLifetime = 1;    // seconds
    float startSpeed = 2;       // world units per second
    float startSize = 0.2f;     // side of the quad, world units
    float endSize = -1;         // size at the end of life; negative keeps startSize
    float randomness = 0.2f;    // 0..1: speed, size and lifetime vary by up to this fraction
    float spread = 60;          // cone angle, degrees (360: every direction)
    float shapeRadius = 0;      // emission disc radius, world units
    Vec2 gravity{0, 0};         // world units per second squared
    float damping = 0;          // velocity lost per second, fraction (0..)
    Color startColor = Color::white();
    float endAlpha = 0;         // alpha multiplier at the end of life (0 fades out)
    int maxParticles = 200;
    int seed = 0;               // 0: a seed from the instance id

    void play();
    void stop();
    void clear();
    // Emits `count` particles at once, whether playing or not.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && (loop || time_ < duration); }
    bool isAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    struct Particle {
        Vec2 position;  // world
        Vec2 velocity;  // world units per second
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves the effect on by dt seconds: ages, moves and removes particles, emits new ones.
    void simulate(float dt);

    void describe(Describer& d) override;
    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void draw(DrawList& list) override;

private:
    float random01();
    void spawn(const Vec2& origin, Vec2 up);

    std::vector<Particle> particles_;  // capacity maxParticles, reserved on first play
    float time_ = 0;
    double rateCarry_ = 0;  // fraction of a particle left over from the last frame's stream
    uint32_t rng_ = 0;
    bool playing_ = false;
};

}  // namespace slime
