/*
 * Supplies the outline that limits a camera centre and hands the query to ConfinePolygon. Each
 * confine() call fetches the outline anew, which is how a moving collider is followed, while
 * shape_ skips its rebuild if neither points nor view size changed.
 */
#include "platform/camera/camera_confiner.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/physics2d/collider.h"

namespace slime {

SLIME_REGISTER_COMPONENT(CameraConfiner);

void CameraConfiner::setBoundingShape(PolygonCollider* shape) { boundingShape = shape; }

std::vector<Vec2> CameraConfiner::worldOutline() const {
    if (PolygonCollider* c = boundingShape.get()) {
        // The collider's local outline through its object's transform, offset applied.
        std::vector<Vec2> out;
        Affine2D m = c->transform().localToWorld();
        // The offset is added before the transform, so it turns and scales with the object.
        for (Vec2 p : c->points()) out.push_back(m.apply(Vec3(p + c->offset())).xy());
        return out;
    }
    return points;
}

Vec2 CameraConfiner::confine(Vec2 centre, Vec2 halfExtents) {
    scratch_ = worldOutline();
    // Fewer than three points enclose no area, so the centre passes through unchanged.
    if (scratch_.size() < 3) return centre;
    shape_.set(scratch_, halfExtents);
    return shape_.confine(centre);
}

void CameraConfiner::describe(Describer& d) {
    d.field("boundingShape", boundingShape);
    d.field("points", points);
}

}  // namespace slime
