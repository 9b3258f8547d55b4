#pragma once
// Base of everything the world camera draws (sprites, meshes). Renderers are drawn in ascending
// sortingLayer, then ascending sortingOrder, then creation order: later ones cover earlier ones.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/render/material.h"

namespace slime {

class DrawList;

class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;

    // The material drawn with (shared with other renderers until material() is called); may be null.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_.shared(); }
    void setSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: on first use a copy of the shared one (or a new white one)
    // replaces it, so changing it changes no other renderer.
    Material& material();
    bool ownsMaterial() const { return ownsMaterial_; }

    // Adds this renderer's triangles; called only while it is active and enabled.
    virtual void draw(DrawList& list) = 0;

    void describe(Describer& d) override;
    void onEnable() override;
    void onDisable() override;

protected:
    // Material colour (white without a material) and texture (none without one).
    Color materialColor() const;
    Texture* materialTexture() const;

private:
    Asset<Material> material_;
    bool ownsMaterial_ = false;
};

}  // namespace slime
