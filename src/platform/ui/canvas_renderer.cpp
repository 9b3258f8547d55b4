/*
 * Keeps its own copy of a mesh and, on each draw, transforms the vertices to world space,
 * multiplies in the colours and hands the result to the draw list. The setters only store. The
 * material's colour and texture are read at draw time, so later changes to a shared material show
 * without another SetMaterial().
 */
#include "platform/ui/canvas_renderer.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/scene_object.h"

namespace slime {

SLIME_REGISTER_COMPONENT(CanvasRenderer);

void CanvasRenderer::describe(Describer& d) {
    Graphic::describe(d);
    d.field("alpha", alpha_);
}

void CanvasRenderer::SetMesh(const Mesh& mesh) {
    vertices_.assign(mesh.vertices().begin(), mesh.vertices().end());
    uv_.assign(mesh.uv().begin(), mesh.uv().end());
    colors_.assign(mesh.colors().begin(), mesh.colors().end());
    triangles_.assign(mesh.triangles().begin(), mesh.triangles().end());
}

void CanvasRenderer::SetMaterial(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture) {
    material_ = std::move(material);
    texture_ = std::move(texture);
}

// Material, texture and alpha stay, and the buffers keep their capacity for the next mesh.
void CanvasRenderer::Clear() {
    vertices_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
}

void CanvasRenderer::drawUi(DrawList& list, float groupAlpha) {
    if (vertices_.empty() || triangles_.size() < 3) return;
    Color c = drawColor(groupAlpha * alpha_);
    if (material_) c = {c.r * material_->color.r, c.g * material_->color.g, c.b * material_->color.b, c.a * material_->color.a};
    if (c.a <= 0) return;
    Texture* tex = texture_ ? texture_.get() : (material_ ? material_->mainTexture.get() : nullptr);
    Affine2D m = transform().localToWorld();
    // A member, so its storage is reused from draw to draw.
    scratch_.resize(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        // Colours and uv may be shorter than the vertices: missing entries count as white and (0,
        // 0).
        Color vc = i < colors_.size() ? colors_[i] : Color::white();
        scratch_[i] = {m.apply(vertices_[i]).xy(), {vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a},
                       i < uv_.size() ? uv_[i] : Vec2{}};
    }
    list.add(tex, scratch_.data(), int(scratch_.size()), triangles_.data(), int(triangles_.size()));
}

}  // namespace slime
