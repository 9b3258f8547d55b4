#pragma once
// A mesh link that maps one whole texture onto the body:
//   uv = R(v - pivotOffset) / scale - offset
// for a rest vertex v (R: rotation by angle). With scale (2, 2) a body of radius 1 around the
// pivot spans uv -0.5..0.5; an offset of (-0.5, -0.5) puts it on the whole texture.
#include "physics_view/mesh_link.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"

namespace slime {

class TextureMeshLink : public MeshLink {
public:
    Asset<Texture> texture;  // resource path, e.g. "textures/slime"

    void Initialize(bool forceUpdate) override;
    void UpdateMesh(std::span<const Vec2> points) override;
    bool UpdatePivotPoint(Vec2 change, Component*& component) override;

    void describe(Describer& d) override;

protected:
    Vec2 textureCoordinate(Vec2 restVertex) const override;
};

}  // namespace slime
