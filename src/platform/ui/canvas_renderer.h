#pragma once
// Draws a run-time mesh on the canvas: vertices in the local space of its object (pixels, the
// RectTransform's pivot at the origin), with a material's colour and a texture. Scripts hand it a
// new mesh whenever the shape changes; the arrays are copied into reused buffers.
//
// Drawn colour = vertex colour x material colour x color x alpha x canvas group alpha. It is no
// raycast target unless raycastTarget is set.
#include <memory>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/ui/graphic.h"

namespace slime {

class CanvasRenderer final : public Graphic {
public:
    CanvasRenderer() { raycastTarget = false; }

    void SetMesh(const Mesh& mesh);
    // The texture replaces the material's own texture for this renderer (null keeps the material's).
    void SetMaterial(std::shared_ptr<Material> material, std::shared_ptr<Texture> texture);
    void SetAlpha(float a) { alpha_ = a; }
    float GetAlpha() const { return alpha_; }
    void SetColor(Color c) { color = c; }
    Color GetColor() const { return color; }
    // Forgets the mesh (draws nothing until the next SetMesh).
    void Clear();

    int vertexCount() const { return int(vertices_.size()); }
    const std::shared_ptr<Material>& material() const { return material_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    void drawUi(DrawList& list, float groupAlpha) override;
    void describe(Describer& d) override;

private:
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    std::vector<DrawVertex> scratch_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture> texture_;
    float alpha_ = 1;
};

}  // namespace slime
