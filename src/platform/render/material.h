#pragma once
// What a renderer draws with: a tint colour and a main texture. Materials are shared between
// renderers; Renderer::material() gives a renderer its own copy (the soft body recolours its own).
//
// Resource path "textures/slime" is data/textures/slime.material.json (beside the picture):
//   {"color": "#5fd35f", "mainTexture": "textures/slime", "shader": "Sprites/Default"}
// The shader name is kept for the game code that asks for one; drawing is always
// texture x vertex colour x material colour, alpha blended.
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace slime {

struct Material {
    std::string name;
    std::string shader = "Sprites/Default";
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;  // none: untextured (vertex colour x colour)

    // nullptr with a message on bad data.
    static std::shared_ptr<Material> parse(const std::string& json, const std::string& source, std::string& error);
};

}  // namespace slime
