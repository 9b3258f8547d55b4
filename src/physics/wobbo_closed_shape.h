#pragma once
// Rest shape of a soft body in the body's local coordinates: a closed outline (one vertex per edge
// point mass), internal vertices (one per internal point mass) and a triangulation over both.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace slime {

enum class Winding : int32_t { Clockwise = 0, CounterClockwise = 1, Unassigned = 2 };

class WobboClosedShape {
public:
    // Vertices are addressed by a combined index: edge vertex i is i, internal vertex j is
    // EdgeVertexCount() + j.
    std::vector<Vec2> mEdgeVertices;
    std::vector<Vec2> mInternalVertices;
    Vec2 mCenter;                    // mean of the edge vertices as of the last finish()
    std::vector<int32_t> mTriangles;  // combined vertex indices, three per triangle
    Winding winding = Winding::Unassigned;

    WobboClosedShape() = default;
    // Copies the outline, keeps the internal vertices that lie inside it (in order), then finish().
    WobboClosedShape(std::span<const Vec2> edgeVertices, std::span<const Vec2> internalVertices, bool recenter);

    // Editing. None of these re-triangulates; finish() does.
    void begin();
    void addEdgeVertex(Vec2 vertex);
    bool addInternalVertex(Vec2 vertex);
    void removeInternalVertex(int32_t index);
    void clearInternalVertices();

    // Drops duplicate internal vertices and those outside or exactly on the outline, updates the
    // centre, optionally moves the shape so the centre is the origin (mCenter keeps the old mean),
    // then sets the winding and triangulates.
    void finish(bool recenter);

    // Constrained Delaunay triangulation of the outline with the internal vertices as Steiner points;
    // only triangles inside the outline are kept. Each triangle is stored as its vertices in clockwise
    // order, triangles sorted by their vertex indices, so the same shape always gives the same array.
    // An outline that crosses itself loses the triangles at its crossings (logged).
    void Triangulate();

    std::vector<Vec2>& EdgeVertices() { return mEdgeVertices; }
    const std::vector<Vec2>& EdgeVertices() const { return mEdgeVertices; }
    std::vector<Vec2>& InternalVertices() { return mInternalVertices; }
    const std::vector<Vec2>& InternalVertices() const { return mInternalVertices; }
    Vec2 Center() const { return mCenter; }
    std::vector<int32_t>& Triangles() { return mTriangles; }
    const std::vector<int32_t>& Triangles() const { return mTriangles; }
    int32_t EdgeVertexCount() const { return int32_t(mEdgeVertices.size()); }
    int32_t InternalVertexCount() const { return int32_t(mInternalVertices.size()); }
    int32_t VertexCount() const { return EdgeVertexCount() + InternalVertexCount(); }

    // By combined index; (0, 0) outside.
    Vec2 getVertex(int32_t index) const;
    // By combined index; ignored outside.
    void setVertex(int32_t index, Vec2 position);
    // Moves one edge vertex and runs finish(recenter); ignored for an invalid index.
    void changeEdgeVertexPosition(int32_t index, Vec2 position, bool recenter);
    // Moves one internal vertex (no finish); ignored for an invalid index.
    void changeInternalVertexPosition(int32_t index, Vec2 position);
    // Replaces the outline by one of the same vertex count (otherwise logs a warning and keeps the
    // shape) and the internal vertices by those of `internalVertices` inside the new outline. Centre,
    // winding and triangulation are left as they were.
    void changeVertices(std::span<const Vec2> edgeVertices, std::span<const Vec2> internalVertices);

    // Every edge vertex (then every internal one when `includeInternal`) scaled component-wise,
    // rotated by `angle` degrees and moved by `position`.
    std::vector<Vec2> transformVertices(Vec2 position, float angle, Vec2 scale, bool includeInternal) const;
    // The same into a caller's array, resized to fit (no allocation once it is large enough).
    void transformVertices(Vec2 position, float angle, Vec2 scale, bool includeInternal,
                           std::vector<Vec2>& result) const;

    // Mirror about the vertical (flipX) or horizontal (flipY) line through mCenter. Both vertex
    // arrays are reversed so the outline keeps its winding; the triangles are renumbered to match.
    void flipX();
    void flipY();

private:
    void flip(bool mirrorX);
};

}  // namespace slime
