/*
 * Registers the mesh components, creates a filter's mesh on demand and turns a mesh into draw
 * vertices. draw() transforms and tints each vertex into the scratch buffer, then passes it to the
 * list with the mesh's own indices.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"

namespace slime {

SLIME_REGISTER_COMPONENT(MeshFilter);
SLIME_REGISTER_COMPONENT(MeshRenderer);

Mesh& MeshFilter::mesh() {
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    return *mesh_;
}

void MeshRenderer::draw(DrawList& list) {
    auto* filter = getComponent<MeshFilter>();
    // Asks through sharedMesh(), since mesh() would create an empty one just by drawing.
    if (!filter || !filter->sharedMesh()) return;
    const Mesh& mesh = *filter->sharedMesh();
    const auto& pos = mesh.vertices();
    if (pos.empty() || mesh.triangles().size() < 3) return;
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    Affine2D m = transform().localToWorld();
    Color mc = materialColor();
    scratch_.resize(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        // Colour and uv arrays may be shorter than the positions; missing entries become white and
        // (0, 0).
        Color c = i < colors.size() ? colors[i] : Color::white();
        scratch_[i].position = m.apply(pos[i]).xy();
        scratch_[i].color = {c.r * mc.r, c.g * mc.g, c.b * mc.b, c.a * mc.a};
        scratch_[i].uv = i < uv.size() ? uv[i] : Vec2{};
    }
    list.add(materialTexture(), scratch_.data(), int(scratch_.size()), mesh.triangles().data(),
             int(mesh.triangles().size()));
}

}  // namespace slime
