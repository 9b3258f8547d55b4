#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material: texture =
// the material's main texture, colour = vertex colour x material colour. Vertices are in the
// object's local space.
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"

namespace slime {

class MeshRenderer final : public Renderer {
public:
    void draw(DrawList& list) override;

private:
    std::vector<DrawVertex> scratch_;  // reused every frame
};

}  // namespace slime
