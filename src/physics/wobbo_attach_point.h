#pragma once
// A point fixed in a soft body's shape (a weighted combination of one to three of its point masses)
// that, every world step, moves an attached transform to follow the deformed body and, optionally,
// turns it with the local rotation of the body around that point.
//
// Owned by whoever creates it; the body only lists it (WobboBody::AddAttachPoint) and the attach
// point takes itself off that list when it is deleted.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace slime {

class SceneObject;
class Transform;
class WobboBody;

class WobboAttachPoint {
public:
    std::vector<int32_t> affectedIndices;  // combined point-mass indices (1 to 3)
    float transformAngle = 0;  // degrees between the attached transform and the body, taken on attaching
    Ref<WobboBody> body;
    Vec2 point;           // the point in the body's local space, as last computed
    bool rotate = false;  // the attached transform also turns with the body around the point
    std::vector<float> scalars;  // weights of the point masses

    WobboAttachPoint() = default;
    // Picks the point masses for `point` (local to the body) by the count that fits what is there.
    WobboAttachPoint(Vec2 point, WobboBody* body, bool useBaseShape);
    WobboAttachPoint(Vec2 point, WobboBody* body, const std::vector<int32_t>& indices, bool useBaseShape);
    ~WobboAttachPoint();
    WobboAttachPoint(const WobboAttachPoint&) = delete;
    WobboAttachPoint& operator=(const WobboAttachPoint&) = delete;

    // The body's transform (nullptr without a body).
    Transform* transform() const;

    Transform* AttachedTransform() const;
    // Also takes transformAngle = the transform's local rotation - the body's Angle.
    void setAttachedTransform(Transform* attached);

    // numLegs: 1 = closest point mass, 2 = closest edge, 3 = containing triangle (more count as 3,
    // negative as 1); 0 keeps the current count when it is 1 to 3, else uses 2. `point` is local to
    // the body; the attached transform is moved to the result.
    void Rebuild(Vec2 point, WobboBody* body, bool useBaseShape, int32_t numLegs);
    // With given indices (the first three of a longer list); without, the stored ones, or the
    // leg-count form with 0 legs when there are none.
    void Rebuild(Vec2 point, WobboBody* body, const std::optional<std::vector<int32_t>>& indices, bool useBaseShape);

    // Recomputes `point` from the point masses (or the rest shape), moves the attached transform
    // there and turns it when `rotate` is set. Returns the point (body-local).
    Vec2 Update(bool useBaseShape);
    // As Update from the rest shape, turning the attached transform to transformAngle + the body's
    // Angle (for placing things while the body is not simulated).
    Vec2 UpdateEditorMode();

    // Every affected point-mass index lies in [0, pointMassCount).
    bool indicesValid(int32_t pointMassCount) const;

    // Puts later angles (degrees) on the branch of the first one: an angle more than half a turn from
    // the first and of the other sign is moved a full turn towards it (-170 then 175 gives -185).
    static void unwrapAngles(std::vector<float>& angles);

private:
    void setBody(WobboBody* newBody);
    void moveAttached(Vec2 localPoint) const;
    Vec2 weightedVertices(const std::vector<Vec2>& vertices) const;

    Ref<SceneObject> mAttachedTransform;  // the object that follows the point
};

}  // namespace slime
