#pragma once
// Keeps a follow camera's view inside a 2D polygon: the level's PolygonCollider (`boundingShape`,
// followed as it moves), or else `points` given in world space. Sits on the object of the
// FollowCamera it confines.
#include <vector>

#include "platform/camera/confine_polygon.h"
#include "platform/core/component.h"

namespace slime {

class PolygonCollider;

class CameraConfiner final : public Component {
public:
    Ref<PolygonCollider> boundingShape;
    std::vector<Vec2> points;  // world space; used when there is no boundingShape

    void setBoundingShape(PolygonCollider* shape);
    // The outline in world space now (empty: nothing to confine to).
    std::vector<Vec2> worldOutline() const;
    // The nearest view centre to `centre` whose view (± halfExtents) lies inside the outline.
    Vec2 confine(Vec2 centre, Vec2 halfExtents);

    void describe(Describer& d) override;

private:
    ConfinePolygon shape_;
    std::vector<Vec2> scratch_;
};

}  // namespace slime
