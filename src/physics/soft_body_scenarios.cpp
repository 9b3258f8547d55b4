/*
 * Computes circular outlines and places a templated slime in a scene, reporting a failed spawn
 * through a null result and an error text.
 */
#include "physics/soft_body_scenarios.h"

#include "platform/core/template.h"

namespace slime {

// The first point is not repeated at the end: 4 points lie 90 degrees apart, the last at 270. A
// count of zero or less gives an empty outline.
std::vector<Vec2> roundOutline(int32_t pointCount, float radius) {
    std::vector<Vec2> points;
    for (int32_t i = 0; i < pointCount; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / pointCount;
        points.push_back({float(radius * std::cos(a)), float(radius * std::sin(a))});
    }
    return points;
}

WobboSpringBody* spawnSlime(Scene& scene, Vec2 position, std::string& error, const std::string& templateName) {
    auto slimeTemplate = Template::loadResource(templateName, error);
    if (!slimeTemplate) return nullptr;
    SceneObject* object = nullptr;
    {
        // Placed before it wakes up, so its point masses start where it stands.
        Scene::BuildScope build(scene);
        object = scene.instantiate(*slimeTemplate, nullptr, &error);
        if (object) object->transform().setPosition({position.x, position.y, 0});
    }
    // Instantiation has already been handed the error string, so it is left as it is.
    if (!object) return nullptr;
    auto* body = object->getComponent<WobboSpringBody>();
    if (!body) error = slimeTemplate->source() + ": the slime template has no WobboSpringBody";
    return body;
}

}  // namespace slime
