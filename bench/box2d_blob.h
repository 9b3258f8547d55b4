#pragma once
// The reference the soft-body benchmarks measure against: a blob built the way one would without a
// soft-body engine, as a ring of small Box2D circle bodies around a hub body, held by soft distance
// joints (10 Hz, half damped) so that it wobbles like our slime. Same point count as the slime
// template's outline plus its centre.
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace slime::bench {

constexpr int kRimBodies = 24;
constexpr float kBlobRadius = 1.f;

// Adds one blob centred at `centre`; returns its rim bodies in ring order.
inline std::vector<b2Body*> addBox2dBlob(b2World& world, b2Vec2 centre) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = centre;
    b2Body* hub = world.CreateBody(&def);
    b2CircleShape hubShape;
    hubShape.m_radius = 0.4f * kBlobRadius;
    hub->CreateFixture(&hubShape, 1.f);

    b2CircleShape rimShape;
    rimShape.m_radius = kBlobRadius * std::sin(b2_pi / kRimBodies);
    std::vector<b2Body*> rim;
    for (int i = 0; i < kRimBodies; ++i) {
        const float a = 2.f * b2_pi * float(i) / kRimBodies;
        def.position = centre + b2Vec2(kBlobRadius * std::cos(a), kBlobRadius * std::sin(a));
        b2Body* body = world.CreateBody(&def);
        body->CreateFixture(&rimShape, 1.f);
        rim.push_back(body);
    }
    const auto join = [&](b2Body* a, b2Body* b, float minFactor, float maxFactor) {
        b2DistanceJointDef joint;
        joint.Initialize(a, b, a->GetPosition(), b->GetPosition());
        b2LinearStiffness(joint.stiffness, joint.damping, 10.f, 0.5f, a, b);
        joint.minLength = joint.length * minFactor;
        joint.maxLength = joint.length * maxFactor;
        world.CreateJoint(&joint);
    };
    for (int i = 0; i < kRimBodies; ++i) {
        join(rim[size_t(i)], rim[size_t((i + 1) % kRimBodies)], 0.f, 1.2f);  // rim stretch limited
        join(hub, rim[size_t(i)], 0.5f, b2_maxFloat);                        // spokes never under half
    }
    return rim;
}

}  // namespace slime::bench
