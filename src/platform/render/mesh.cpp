/*
 * The mesh operations that walk or reset whole arrays; bounds are computed on request, so callers
 * recalculate them after moving vertices.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace slime {

void Mesh::clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    normals_.clear();
    tangents_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::recalculateNormals() { normals_.assign(vertices_.size(), Vec3{0, 0, -1}); }

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex, not zero, keeps the box tight for meshes away from the
    // origin.
    Vec2 lo{vertices_[0].x, vertices_[0].y}, hi = lo;
    for (const Vec3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    bounds_ = {lo, hi};
}

}  // namespace slime
