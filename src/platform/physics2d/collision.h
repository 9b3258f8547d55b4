#pragma once
// A solid contact that began, as passed to onCollisionEnter.
#include <vector>

#include "platform/core/math.h"

namespace slime {

class Collider;
class RigidBody2D;

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // from the other collider towards this one
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    Collider* otherCollider = nullptr;  // this object's collider
    RigidBody2D* rigidbody = nullptr;   // the other's rigid body, if any
    Vec2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
};

}  // namespace slime
