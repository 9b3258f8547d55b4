#pragma once
// A mesh link that shows one sprite of a sprite sheet on the body:
//   uv = R(v - pivotOffset) / scale * (p / (W, H)) + (0.5, 0.5) - offset
// for a rest vertex v (R: rotation by angle), p the selected sprite's pixels per unit and W x H
// the pixel size of its texture. With scale (1, 1) one local unit covers one sprite unit around
// the centre of the sheet; SelectSprite moves the coordinates (through `offset`) so that the
// chosen sprite's centre sits where the sheet's centre was.
//
// In data:
//   {"type": "SpriteMeshLink", "sprites": "textures/slime_white", "selectedSprite": 0,
//    "scale": [2.19, 2.19]}
// "sprites" names a sprite sheet and takes all its sprites in sheet order; "texture" defaults to
// that sheet's picture. `offset` is what places the selected sprite: a link that starts on
// another sprite than the sheet's centre one is given that sprite's offset (what SelectSprite
// computes) or has SelectSprite called on it.
#include <memory>
#include <vector>

#include "physics_view/mesh_link.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace slime {

class SpriteMeshLink : public MeshLink {
public:
    std::vector<std::shared_ptr<Sprite>> sprites;  // sprites of one sheet
    Asset<Texture> texture;                        // the sheet's picture
    int32_t selectedSprite = 0;

    void Initialize(bool forceUpdate) override;
    void UpdateMesh(std::span<const Vec2> points) override;
    bool UpdatePivotPoint(Vec2 change, Component*& component) override;

    // Shows sprite `index` (0 when out of range). Nothing without sprites or texture.
    void SelectSprite(int32_t index);
    // Switches to another sheet and shows the selected sprite of it (the first when the selection
    // does not exist there). The renderer's material shows the new texture.
    void SetTextureAndSprites(std::shared_ptr<Texture> sourceTexture, std::vector<std::shared_ptr<Sprite>> textureSprites);

    void describe(Describer& d) override;

protected:
    Vec2 textureCoordinate(Vec2 restVertex) const override;

private:
    // "sprites" in data: the path of a sheet, whose sprites the link takes (and its texture, when
    // "texture" is not given).
    class SheetField final : public AssetRefBase {
    public:
        explicit SheetField(SpriteMeshLink& link) : link_(link) {}
        bool load(const std::string& path, std::string& error) override;
        void clear() override;
        // The sprites no longer come from the sheet at path (set from code).
        void forget() { path_.clear(); }

    private:
        SpriteMeshLink& link_;
    };

    SheetField sheetField_{*this};
    // Of the selected sprite, for textureCoordinate: pixels per unit over texture size.
    Vec2 unitsToTexture_{1, 1};
};

}  // namespace slime
