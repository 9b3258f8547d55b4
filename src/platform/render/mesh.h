#pragma once
// A run-time triangle mesh: positions, texture coordinates, vertex colours and triangle indices,
// in the local space of the object that draws it. Scripts rebuild it every frame (the soft body
// writes its point masses into the vertices); the arrays are reused, so a rebuild of the same
// size allocates nothing.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/bounds.h"

namespace slime {

struct Tangent {
    float x = 0, y = 0, z = 0, w = 1;  // w: handedness of the bitangent, +1 or -1
    constexpr bool operator==(const Tangent&) const = default;
};

class Mesh {
public:
    // Texture coordinates are 0..1 with v up (0 at the bottom of the texture).
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    // Empty means white.
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Tangent>& tangents() const { return tangents_; }
    int vertexCount() const { return int(vertices_.size()); }

    void setVertices(const std::vector<Vec3>& v) { vertices_.assign(v.begin(), v.end()); ++version_; }
    void setUV(const std::vector<Vec2>& uv) { uv_.assign(uv.begin(), uv.end()); ++version_; }
    void setColors(const std::vector<Color>& c) { colors_.assign(c.begin(), c.end()); ++version_; }
    // Three indices per triangle, each below vertexCount() when drawn (bad triangles are skipped).
    void setTriangles(const std::vector<int>& t) { triangles_.assign(t.begin(), t.end()); ++version_; }
    void setNormals(const std::vector<Vec3>& n) { normals_.assign(n.begin(), n.end()); }
    void setTangents(const std::vector<Tangent>& t) { tangents_.assign(t.begin(), t.end()); }
    // Direct access for scripts that rewrite positions in place; call markChanged() after.
    std::vector<Vec3>& editVertices() { return vertices_; }
    void markChanged() { ++version_; }

    // Removes every vertex, coordinate, colour and triangle.
    void clear();
    // All normals face the viewer (0, 0, -1): the mesh lies in the xy plane.
    void recalculateNormals();
    // Local axis-aligned bounds of the vertices (x, y).
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    // A hint that the mesh changes every frame (kept for game code; drawing needs no hint).
    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Grows with every change of vertices, coordinates, colours or triangles.
    uint64_t version() const { return version_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    std::vector<Vec3> normals_;
    std::vector<Tangent> tangents_;
    Bounds bounds_;
    bool dynamic_ = false;
    uint64_t version_ = 0;
};

}  // namespace slime
