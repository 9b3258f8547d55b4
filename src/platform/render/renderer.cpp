/*
 * Switches a renderer between a material it shares and a private copy made on first write access,
 * with ownsMaterial_ recording which one material_ holds, and keeps the renderer listed in the
 * scene's RenderSystem while it is enabled.
 */
#include "platform/render/renderer.h"

#include "platform/core/describe.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"

namespace slime {

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    material_.set(std::move(m));
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    // Later calls find the flag set and return the same instance, so the copy and its name suffix
    // are made once until setSharedMaterial clears the flag.
    if (!ownsMaterial_ || !material_) {
        auto own = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        own->name += " (instance)";
        material_.set(std::move(own));
        ownsMaterial_ = true;
    }
    return *material_;
}

Color Renderer::materialColor() const { return material_ ? material_->color : Color::white(); }
Texture* Renderer::materialTexture() const { return material_ ? material_->mainTexture.get() : nullptr; }

void Renderer::describe(Describer& d) {
    d.field("sortingLayer", sortingLayer);
    d.field("sortingOrder", sortingOrder);
    d.field("material", material_);
}

void Renderer::onEnable() { scene().system<RenderSystem>().add(*this); }

void Renderer::onDisable() {
    if (auto* s = scene().findSystem<RenderSystem>()) s->remove(*this);
}

}  // namespace slime
