#pragma once
// Small soft-body scenes built in code. The tests, the benchmarks and the sandbox scenes build their
// bodies through these, so that what is measured is what is played.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "physics/wobbo_spring_body.h"
#include "platform/core/scene.h"
#include "platform/physics2d/collider.h"
#include "platform/physics2d/rigid_body_2d.h"

namespace slime {

// `pointCount` points on a circle of `radius` around the origin, counter-clockwise from (radius, 0).
std::vector<Vec2> roundOutline(int32_t pointCount, float radius);

// An object at `position` with a PolygonCollider (`outline`, local), a RigidBody2D and a body of type
// T whose rest shape gets `internalVertices`. `configure` sets fields before the body is awoken (as
// a template would); the body is dynamic unless configure says otherwise.
template <class T = WobboSpringBody>
T& addSoftBody(Scene& scene, const std::string& name, const std::vector<Vec2>& outline,
               const std::vector<Vec2>& internalVertices, Vec2 position,
               const std::function<void(T&)>& configure = {}) {
    T* body = nullptr;
    {
        Scene::BuildScope build(scene);
        SceneObject& object = scene.createObject(name);
        object.transform().setPosition({position.x, position.y, 0});
        object.addComponent<PolygonCollider>().setPoints(outline);
        object.addComponent<RigidBody2D>();
        body = &object.addComponent<T>();
        body->mIsStatic = false;
        body->mBaseShape.mInternalVertices = internalVertices;
        if (configure) configure(*body);
    }
    return *body;
}

// A copy of the game slime's soft body ("slime_body", the baked template the game's "slime" places)
// at `position`; nullptr with a message in error. Tests of the game pass "slime" for the whole slime
// (jump controller, mesh), which needs the game's components registered.
WobboSpringBody* spawnSlime(Scene& scene, Vec2 position, std::string& error,
                            const std::string& templateName = "slime_body");

}  // namespace slime
