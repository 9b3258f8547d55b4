/*
 * Ties a soft body's shape to the mesh that draws it. On awake the object gets a mesh of its own,
 * the body is looked up, and the link registers with that body unless another link already has.
 * buildMesh takes positions, texture coordinates and triangles from the rest shape; writeVertices
 * then replaces positions alone, so coordinates and triangles stay valid while the point count is
 * unchanged. The pivot and scale settings feed the texture mapping, and movePivot shifts mesh and
 * pivot together to keep that mapping intact.
 */
#include "physics_view/mesh_link.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "physics/wobbo_body.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace slime {

// Adds the component when the object has none, so callers get a usable reference; the lookup
// repeats only while the cached handle is empty.
MeshFilter& MeshLink::LinkedMeshFilter() {
    if (!mMeshFilter) {
        MeshFilter* filter = getComponent<MeshFilter>();
        mMeshFilter = filter ? filter : &gameObject().addComponent<MeshFilter>();
    }
    return *mMeshFilter;
}

MeshRenderer& MeshLink::LinkedMeshRenderer() {
    if (!mMeshRenderer) {
        MeshRenderer* renderer = getComponent<MeshRenderer>();
        mMeshRenderer = renderer ? renderer : &gameObject().addComponent<MeshRenderer>();
    }
    return *mMeshRenderer;
}

// Unlike LinkedMeshFilter, this adds and caches nothing, so the result may be null and must be
// tested.
Mesh* MeshLink::currentMesh() {
    MeshFilter* filter = mMeshFilter ? mMeshFilter.get() : getComponent<MeshFilter>();
    return filter ? filter->sharedMesh().get() : nullptr;
}

void MeshLink::Initialize(bool) {
    body = getComponent<WobboBody>();
    MeshFilter& filter = LinkedMeshFilter();
    // A mesh already in place is kept, so calling this again does not discard its contents.
    if (!filter.sharedMesh()) filter.setMesh(std::make_shared<Mesh>());
}

void MeshLink::UpdateMesh(std::span<const Vec2>) {}

bool MeshLink::UpdatePivotPoint(Vec2, Component*& component) {
    component = nullptr;
    return false;
}

void MeshLink::ApplyNewOffset(Vec2 newOffset) {
    const Vec2 old = offset;
    offset = newOffset;
    Mesh* mesh = currentMesh();
    if (!mesh) return;
    std::vector<Vec2> uv = mesh->uv();
    for (Vec2& u : uv) u += old - newOffset;
    mesh->setUV(uv);
}

Vec2 MeshLink::textureCoordinate(Vec2 restVertex) const { return mapToTexture(restVertex); }

// With pivotOffset (1, 0), angle 0 and scale (2, 4), vertex (3, 2) maps to (1, 0.5). A zero scale
// component would give infinite or NaN coordinates; checkScale tells whether the scale is usable.
Vec2 MeshLink::mapToTexture(Vec2 vertex) const {
    const Vec2 turned = mathf::rotate(vertex - pivotOffset, angle);
    return {turned.x / scale.x, turned.y / scale.y};
}

bool MeshLink::checkScale() {
    // NaN compares unequal to zero, so the finite tests are needed as well. Negative components
    // pass and mirror the texture.
    if (scale.x != 0 && scale.y != 0 && std::isfinite(scale.x) && std::isfinite(scale.y)) return true;
    char text[96];
    std::snprintf(text, sizeof text, "'scale' (%g, %g) needs two finite, non-zero components", double(scale.x),
                  double(scale.y));
    log::warning(gameObject().path() + ": mesh link: " + text + "; the mesh is not built");
    return false;
}

void MeshLink::buildMesh(bool forceUpdate, bool clearColors) {
    if (!body) return;  // nothing to take the shape from; awake() has said so
    const WobboClosedShape& shape = body->Shape();
    const int32_t count = shape.VertexCount();
    Mesh& mesh = LinkedMeshFilter().mesh();
    // Only the vertex count is compared, so a changed shape with the same count needs forceUpdate.
    if (!forceUpdate && mesh.vertexCount() == count) return;
    // Old triangles could name vertices beyond a smaller new count, so they go before the new
    // positions are set.
    if (mesh.vertexCount() != count) mesh.clear();

    vertices.resize(size_t(count));
    std::vector<Vec2> uv(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Vec2 rest = shape.getVertex(i);
        vertices[size_t(i)] = {rest.x, rest.y, 0};
        uv[size_t(i)] = textureCoordinate(rest);
    }
    mesh.setVertices(vertices);
    mesh.setUV(uv);
    mesh.setTriangles(shape.Triangles());
    if (clearColors) mesh.setColors({});
    // Normals come before tangents because calculateMeshTangents reads them, along with the
    // coordinates and triangles set above.
    if (CalculateNormals) mesh.recalculateNormals();
    if (CalculateTangents) calculateMeshTangents(mesh);
    mesh.recalculateBounds();
    mesh.markDynamic();
}

void MeshLink::writeVertices(std::span<const Vec2> points) {
    if (vertices.size() != points.size()) vertices.assign(points.size(), Vec3{});
    for (size_t i = 0; i < points.size(); ++i) vertices[i] = {points[i].x, points[i].y, 0};
    Mesh* mesh = currentMesh();
    if (!mesh) return;
    mesh->setVertices(vertices);  // same length: copied into the existing buffer
    mesh->recalculateBounds();
}

void MeshLink::movePivot(Vec2 change) {
    if (!currentMesh()) Initialize(true);
    // Pivot and vertices move by the same change, so vertex minus pivotOffset stays equal and the
    // texture coordinates need no update: (3, 2) with pivot (1, 0), moved by (1, 0), becomes (2,
    // 2) with pivot (0, 0).
    pivotOffset -= change;
    Mesh* mesh = currentMesh();
    if (!mesh) return;
    for (Vec3& v : mesh->editVertices()) {
        v.x -= change.x;
        v.y -= change.y;
    }
    mesh->markChanged();
    mesh->recalculateBounds();
}

namespace {

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

void MeshLink::calculateMeshTangents(Mesh& mesh) {
    const std::vector<int>& triangles = mesh.triangles();
    const std::vector<Vec3>& positions = mesh.vertices();
    const std::vector<Vec2>& uv = mesh.uv();
    const std::vector<Vec3>& normals = mesh.normals();
    const size_t count = positions.size();
    std::vector<Vec3> sAcc(count), tAcc(count);

    for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
        const int i1 = triangles[k], i2 = triangles[k + 1], i3 = triangles[k + 2];
        // A triangle naming a vertex that is not there (vertices replaced since) or without texture
        // coordinates has no tangent frame to give.
        if (i1 < 0 || i2 < 0 || i3 < 0 || size_t(i1) >= count || size_t(i2) >= count || size_t(i3) >= count ||
            size_t(i1) >= uv.size() || size_t(i2) >= uv.size() || size_t(i3) >= uv.size())
            continue;
        const Vec3 e1 = positions[size_t(i2)] - positions[size_t(i1)];
        const Vec3 e2 = positions[size_t(i3)] - positions[size_t(i1)];
        const Vec2 w1 = uv[size_t(i2)] - uv[size_t(i1)];
        const Vec2 w2 = uv[size_t(i3)] - uv[size_t(i1)];
        const float den = w1.x * w2.y - w2.x * w1.y;
        // Degenerate texture mapping (all three coordinates on a line): r would be infinite and
        // poison every vertex of the triangle with NaN.
        if (den == 0 || !std::isfinite(1.f / den)) continue;
        const float r = 1.f / den;
        // Solves e1 and e2 for the directions in which u and v grow. Edges (2, 0, 0) and (0, 2, 0)
        // with w1 (1, 0) and w2 (0, 1) give sdir (2, 0, 0) and tdir (0, 2, 0).
        const Vec3 sdir = (e1 * w2.y - e2 * w1.y) * r;
        const Vec3 tdir = (e2 * w1.x - e1 * w2.x) * r;
        for (int i : {i1, i2, i3}) {
            sAcc[size_t(i)] += sdir;
            tAcc[size_t(i)] += tdir;
        }
    }

    std::vector<Tangent> tangents(count);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 n = i < normals.size() && normals[i].sqrMagnitude() > 0 ? normals[i].normalized() : Vec3{0, 0, -1};
        // Gram-Schmidt: the part of s along n removed, n kept. A vertex without a usable s (no
        // triangle, or s parallel to n) takes any direction perpendicular to n.
        Vec3 s = (sAcc[i] - n * Vec3::dot(n, sAcc[i])).normalized();
        // The x axis fails as a substitute when n lies along it; for n = (1, 0, 0) the y axis is
        // then used.
        if (s.sqrMagnitude() == 0) {
            s = (Vec3{1, 0, 0} - n * n.x).normalized();
            if (s.sqrMagnitude() == 0) s = (Vec3{0, 1, 0} - n * n.y).normalized();
        }
        // The sign records whether the mapping is mirrored: n (0, 0, -1) and s (1, 0, 0) cross to
        // (0, -1, 0), so a tAcc of (0, 1, 0) gives -1.
        const float w = Vec3::dot(cross(n, s), tAcc[i]) < 0 ? -1.f : 1.f;
        tangents[i] = {s.x, s.y, s.z, w};
    }
    mesh.setTangents(tangents);
}

void MeshLink::describe(Describer& d) {
    d.field("CalculateNormals", CalculateNormals);
    d.field("CalculateTangents", CalculateTangents);
    d.field("canModifyPivotPoint", canModifyPivotPoint);
    d.field("pivotOffset", pivotOffset);
    d.field("offset", offset);
    d.field("scale", scale);
    d.field("angle", angle);
}

void MeshLink::awake() {
    LinkedMeshFilter().setMesh(std::make_shared<Mesh>());
    MeshRenderer& renderer = LinkedMeshRenderer();
    // Each body owns its material, so that recolouring one slime recolours no other.
    if (renderer.sharedMaterial()) renderer.material();
    mSortingOrder = renderer.sortingOrder;
    Initialize(true);
    if (!body) {
        log::warning(gameObject().path() + ": a mesh link needs a WobboBody on its object; nothing is drawn");
        return;
    }
    if (!body->meshLink) body->meshLink = this;
    // Remembered so that start() can tell whether the body's vertex count has changed since.
    restCountAtCreation_ = body->Shape().VertexCount();
}

void MeshLink::start() {
    // A body awoken after this link (or given another shape before the first frame) has a rest
    // shape the mesh was not built from.
    if (body && body->Shape().VertexCount() != restCountAtCreation_) Initialize(false);
}

// Works on the cached handles, so no component is added during destruction. The body's link is
// cleared only if it is this one, leaving another link's registration alone.
void MeshLink::onDestroy() {
    if (mMeshRenderer) mMeshRenderer->setSharedMaterial(nullptr);
    if (mMeshFilter) mMeshFilter->setMesh(nullptr);
    if (body && body->meshLink == this) body->meshLink = nullptr;
}

}  // namespace slime
