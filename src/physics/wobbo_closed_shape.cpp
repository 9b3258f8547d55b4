/*
 * Builds and edits the rest shape, whose triangles refer to vertices by their place in the outline
 * followed by the internal array. Changing vertices can leave the derived data behind, and
 * finish() brings it up to date: it filters the internal vertices, takes the centre, shifts if
 * asked, then sets winding and triangles. Mirroring is different, since it renumbers the existing
 * triangles.
 */
#include "physics/wobbo_closed_shape.h"

#include <algorithm>
#include <limits>

#include "physics/wobbo_shape_tools.h"
#include "physics/wobbo_vector_tools.h"
#include "platform/core/log.h"

namespace slime {

namespace {

std::vector<Vec2> insideOf(std::span<const Vec2> outline, std::span<const Vec2> points) {
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (Vec2 p : points)
        if (WobboShapeTools::Contains(outline, p)) kept.push_back(p);
    return kept;
}

}  // namespace

WobboClosedShape::WobboClosedShape(std::span<const Vec2> edgeVertices, std::span<const Vec2> internalVertices,
                                   bool recenter)
    : mEdgeVertices(edgeVertices.begin(), edgeVertices.end()),
      mInternalVertices(insideOf(edgeVertices, internalVertices)) {
    finish(recenter);
}

// The centre and winding keep their earlier values until the next finish().
void WobboClosedShape::begin() {
    mEdgeVertices.clear();
    mInternalVertices.clear();
    mTriangles.clear();
}

void WobboClosedShape::addEdgeVertex(Vec2 vertex) { mEdgeVertices.push_back(vertex); }

// Always returns true: the point is not tested against the outline until finish(), so outline and
// internal vertices can be added in either order.
bool WobboClosedShape::addInternalVertex(Vec2 vertex) {
    mInternalVertices.push_back(vertex);
    return true;
}

// `index` counts internal vertices only, unlike the combined index. Later ones move down by one,
// so triangles naming them are out of date until finish().
void WobboClosedShape::removeInternalVertex(int32_t index) {
    if (index >= 0 && index < InternalVertexCount()) mInternalVertices.erase(mInternalVertices.begin() + index);
}

void WobboClosedShape::clearInternalVertices() { mInternalVertices.clear(); }

void WobboClosedShape::finish(bool recenter) {
    if (!mInternalVertices.empty()) {
        std::vector<Vec2> unique = WobboShapeTools::RemoveDuplicatePoints(mInternalVertices);
        // A vertex outside gets an infinite x as a mark and stays in the list for now; the
        // perimeter pass below is relied on to leave it out.
        for (Vec2& v : unique)
            if (!WobboShapeTools::Contains(mEdgeVertices, v)) v.x = std::numeric_limits<float>::infinity();
        mInternalVertices = WobboShapeTools::RemovePointsOnPerimeter(mEdgeVertices, unique);
    }
    // Taken before the shift: a square from (2, 2) to (4, 4) gives mCenter (3, 3) and, when
    // recentred, corners from (-1, -1) to (1, 1).
    mCenter = WobboShapeTools::FindCenter(mEdgeVertices);
    if (recenter) {
        for (Vec2& v : mEdgeVertices) v -= mCenter;
        for (Vec2& v : mInternalVertices) v -= mCenter;
    }
    winding = WobboShapeTools::HasClockwiseWinding(mEdgeVertices) ? Winding::Clockwise : Winding::CounterClockwise;
    // Comes last because triangles store combined indices, which are settled only once the
    // internal vertices have been filtered.
    Triangulate();
}

Vec2 WobboClosedShape::getVertex(int32_t index) const {
    if (index < 0 || index >= VertexCount()) return {};
    return index < EdgeVertexCount() ? mEdgeVertices[index] : mInternalVertices[index - EdgeVertexCount()];
}

void WobboClosedShape::setVertex(int32_t index, Vec2 position) {
    if (index < 0 || index >= VertexCount()) return;
    if (index < EdgeVertexCount())
        mEdgeVertices[index] = position;
    else
        mInternalVertices[index - EdgeVertexCount()] = position;
}

void WobboClosedShape::changeEdgeVertexPosition(int32_t index, Vec2 position, bool recenter) {
    if (index < 0 || index >= EdgeVertexCount()) return;
    mEdgeVertices[index] = position;
    // The moved outline can leave internal vertices outside; finish() drops them, so the internal
    // count may shrink and their indices shift.
    finish(recenter);
}

void WobboClosedShape::changeInternalVertexPosition(int32_t index, Vec2 position) {
    if (index < 0 || index >= InternalVertexCount()) return;
    mInternalVertices[index] = position;
}

void WobboClosedShape::changeVertices(std::span<const Vec2> edgeVertices, std::span<const Vec2> internalVertices) {
    // The count must match exactly: a longer outline is refused as well as a shorter one.
    if (edgeVertices.size() != mEdgeVertices.size()) {
        log::warning("new vertices count less than current vertices count");
        return;
    }
    // Built aside first: the spans may view this shape's own arrays.
    std::vector<Vec2> edges(edgeVertices.begin(), edgeVertices.end());
    std::vector<Vec2> internals = insideOf(edges, internalVertices);
    mEdgeVertices = std::move(edges);
    mInternalVertices = std::move(internals);
}

std::vector<Vec2> WobboClosedShape::transformVertices(Vec2 position, float angle, Vec2 scale,
                                                      bool includeInternal) const {
    std::vector<Vec2> result;
    transformVertices(position, angle, scale, includeInternal, result);
    return result;
}

void WobboClosedShape::transformVertices(Vec2 position, float angle, Vec2 scale, bool includeInternal,
                                         std::vector<Vec2>& result) const {
    const size_t edgeCount = mEdgeVertices.size();
    // Internal results follow the edge ones, so a position in `result` equals the combined index.
    result.resize(edgeCount + (includeInternal ? mInternalVertices.size() : 0));
    for (size_t i = 0; i < edgeCount; ++i)
        result[i] = WobboVectorTools::transformVector(mEdgeVertices[i], position, scale, angle);
    if (includeInternal)
        for (size_t j = 0; j < mInternalVertices.size(); ++j)
            result[edgeCount + j] = WobboVectorTools::transformVector(mInternalVertices[j], position, scale, angle);
}

void WobboClosedShape::flipX() { flip(true); }
void WobboClosedShape::flipY() { flip(false); }

void WobboClosedShape::flip(bool mirrorX) {
    // With mCenter.x = 2, a vertex at x = 5 lands at 2 * 2 - 5 = -1, three units from the centre
    // on the other side.
    const auto mirror = [&](Vec2& v) {
        if (mirrorX)
            v.x = 2 * mCenter.x - v.x;
        else
            v.y = 2 * mCenter.y - v.y;
    };
    for (Vec2& v : mEdgeVertices) mirror(v);
    for (Vec2& v : mInternalVertices) mirror(v);
    // A single mirror turns the outline's direction around; reversing the order turns it back.
    std::reverse(mEdgeVertices.begin(), mEdgeVertices.end());
    std::reverse(mInternalVertices.begin(), mInternalVertices.end());
    winding = WobboShapeTools::HasClockwiseWinding(mEdgeVertices) ? Winding::Clockwise : Winding::CounterClockwise;

    // Keep the triangulation on the same vertices: renumber as the arrays were reversed, and list each
    // triangle backwards because the mirror turned its orientation around.
    const int32_t edgeCount = EdgeVertexCount(), internalCount = InternalVertexCount();
    // With 4 edge and 3 internal vertices, edge 0 becomes 3 and combined index 4 becomes 4 + (3 -
    // 1 - 0) = 6.
    const auto renumber = [&](int32_t index) {
        if (index >= 0 && index < edgeCount) return edgeCount - 1 - index;
        if (index >= edgeCount && index < edgeCount + internalCount)
            return edgeCount + (internalCount - 1 - (index - edgeCount));
        return index;
    };
    for (int32_t& index : mTriangles) index = renumber(index);
    for (size_t t = 0; t + 2 < mTriangles.size(); t += 3) std::swap(mTriangles[t], mTriangles[t + 2]);
}

}  // namespace slime
