#pragma once
// Draws a soft body as a textured mesh whose vertices are the body's point masses.
//
// A mesh link sits on the object of a WobboBody, beside a MeshFilter and a MeshRenderer (it adds
// them when they are missing). When created it builds the mesh from the body's rest shape: one
// vertex per rest vertex (edge vertices, then internal ones), the rest shape's triangulation as
// triangles, and texture coordinates that the variant derives from the rest positions. Every
// frame the body hands it the local positions of its point masses, which become the vertices;
// the texture coordinates stay, so the picture stretches and wobbles with the body.
//
// The link registers itself as the body's `meshLink` when the body has none.
//
// Texture mapping settings (local units of the object, degrees):
//   pivotOffset  local point that maps to the texture-space origin before rotation, default (0, 0)
//   scale        local units per texture unit, per axis, default (1, 1); never 0
//   angle        rotation of the mapping, counter-clockwise, default 0
//   offset       shift of the texture coordinates (subtracted), default (0, 0)
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "physics/wobbo_body_view.h"
#include "platform/core/math.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace slime {

class WobboBody;

class MeshLink : public Component, public WobboBodyView {
public:
    enum class MeshLinkType : int32_t {
        None = 0,
        SpriteMeshLink = 1,
        TextureMeshLink = 2,
        SplineMeshLink = 3,  // no component here; the body drops duplicate outline points for it
        TiledSpriteMeshLink = 4,  // no component here
    };

    bool CalculateNormals = false;   // recompute the mesh normals after building
    bool CalculateTangents = false;  // compute the mesh tangents after building
    MeshLinkType meshLinkType = MeshLinkType::None;  // set by the variant when it initialises
    bool canModifyPivotPoint = true;                 // whether tools may move the pivot
    Ref<WobboBody> body;                             // the body on the same object
    Vec2 pivotOffset{0, 0};
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    float angle = 0;
    std::vector<Vec3> vertices;  // the mesh's vertex buffer, reused every frame
    Ref<MeshFilter> mMeshFilter;
    Ref<MeshRenderer> mMeshRenderer;
    int32_t mSortingOrder = 0;  // the renderer's sorting order at creation
    int32_t mSortingLayer = 0;  // not read by the link
    std::vector<Vec2> debugVertices;  // not read by the link

    // The cached filter / renderer; else the one on the object; else a new one added to it.
    MeshFilter& LinkedMeshFilter();
    void setLinkedMeshFilter(MeshFilter* filter) { mMeshFilter = filter; }
    MeshRenderer& LinkedMeshRenderer();
    void setLinkedMeshRenderer(MeshRenderer* renderer) { mMeshRenderer = renderer; }

    // Builds the mesh. Without forceUpdate an existing mesh with as many vertices as the rest
    // shape is kept. The base only finds the body and makes sure the filter has a mesh.
    virtual void Initialize(bool forceUpdate);
    // Local point positions of the body (edge point masses, then internal ones) become the
    // vertices; triangles and texture coordinates stay as built. Nothing in the base.
    void UpdateMesh(std::span<const Vec2> points) override;
    bool repeatsOutlinePoints() const override { return meshLinkType == MeshLinkType::SplineMeshLink; }
    // Moves the pivot by `change`: the variants shift pivotOffset and the mesh vertices by -change.
    // `component` receives what else was changed (nothing here); false: nothing else to update.
    virtual bool UpdatePivotPoint(Vec2 change, Component*& component);
    // Stores newOffset and shifts the built texture coordinates by (old - new).
    virtual void ApplyNewOffset(Vec2 newOffset);

    // Per-vertex tangents from the mesh's triangles, vertices, texture coordinates and normals
    // (facing the viewer where the mesh has none). w is the bitangent's handedness.
    static void calculateMeshTangents(Mesh& mesh);

    void describe(Describer& d) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

protected:
    // The filter's mesh, or nullptr when it has none.
    Mesh* currentMesh();
    // The variant's texture coordinate of a rest vertex.
    virtual Vec2 textureCoordinate(Vec2 restVertex) const;
    // The mapping both variants start from: R(v - pivotOffset) / scale.
    Vec2 mapToTexture(Vec2 vertex) const;
    // Warns about a scale with a zero component (it would send the texture coordinates to
    // infinity); false then.
    bool checkScale();
    // What the variants share once they have their texture: the mesh from the rest shape (kept
    // when it fits, unless forceUpdate), coordinates by textureCoordinate(), the rest shape's
    // triangles, then normals, tangents and bounds as asked.
    void buildMesh(bool forceUpdate, bool clearColors);
    // The variants' UpdateMesh.
    void writeVertices(std::span<const Vec2> points);
    // The variants' pivot move.
    void movePivot(Vec2 change);

private:
    int32_t restCountAtCreation_ = -1;  // rest-shape size the mesh was first built from
};

}  // namespace slime
