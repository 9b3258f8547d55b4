/*
 * Lays one sheet over the body's rest shape at a sprite's pixel density and picks the visible
 * sprite by shifting texture coordinates. Initialize has to set unitsToTexture_ before buildMesh,
 * which works out the coordinates through textureCoordinate. After that SelectSprite changes only
 * the offset and UpdateMesh only the vertices, so neither rebuilds the mesh.
 */
#include "physics_view/sprite_mesh_link.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"

namespace slime {

SLIME_REGISTER_COMPONENT(SpriteMeshLink);

bool SpriteMeshLink::SheetField::load(const std::string& path, std::string& error) {
    auto sheet = Resources::load<SpriteSheet>(path, error);
    // A failed load leaves before anything is assigned, so the link keeps its earlier sprites,
    // texture and path.
    if (!sheet) return false;
    link_.sprites = sheet->sprites;
    if (!link_.texture) link_.texture.set(sheet->texture, path);
    path_ = path;
    return true;
}

void SpriteMeshLink::SheetField::clear() {
    link_.sprites.clear();
    path_.clear();
}

void SpriteMeshLink::Initialize(bool forceUpdate) {
    MeshLink::Initialize(forceUpdate);
    meshLinkType = MeshLinkType::SpriteMeshLink;
    if (sprites.empty() || !texture) {
        log::warning("No sprites and/or texture found. exiting operation.");
        return;
    }
    MeshRenderer& renderer = LinkedMeshRenderer();
    if (!renderer.sharedMaterial()) {
        Material& material = renderer.material();
        material.shader = "Sprites/Default";
        material.name = gameObject().name() + " (mesh link)";
    }
    Material& material = renderer.material();
    // A main texture already on the material is kept, for instance one set up by hand.
    if (!material.mainTexture) material.mainTexture = texture.shared();

    if (selectedSprite < 0 || size_t(selectedSprite) >= sprites.size()) selectedSprite = 0;
    const std::shared_ptr<Sprite>& sprite = sprites[size_t(selectedSprite)];
    if (!sprite) return;
    const Texture* sheet = sprite->texture() ? sprite->texture().get() : texture.get();
    const float p = sprite->pixelsPerUnit();
    // Example: 100 pixels per unit on a 400 x 200 sheet gives (0.25, 0.5), so at scale 1 one local
    // unit spans a quarter of the sheet's width and half its height.
    unitsToTexture_ = {p / float(sheet->width()), p / float(sheet->height())};
    if (!checkScale()) return;
    buildMesh(forceUpdate, true);
}

Vec2 SpriteMeshLink::textureCoordinate(Vec2 restVertex) const {
    return Vec2::scale(mapToTexture(restVertex), unitsToTexture_) + Vec2{0.5f, 0.5f} - offset;
}

void SpriteMeshLink::UpdateMesh(std::span<const Vec2> points) { writeVertices(points); }

bool SpriteMeshLink::UpdatePivotPoint(Vec2 change, Component*& component) {
    movePivot(change);
    return MeshLink::UpdatePivotPoint(change, component);
}

void SpriteMeshLink::SelectSprite(int32_t index) {
    if (sprites.empty() || !texture) return;
    if (index < 0 || size_t(index) >= sprites.size()) index = 0;
    selectedSprite = index;
    const std::shared_ptr<Sprite>& sprite = sprites[size_t(index)];
    if (!sprite) return;
    const PixelRect r = sprite->rect();
    const Texture* own = sprite->texture() ? sprite->texture().get() : texture.get();
    const float w = float(own->width()), h = float(own->height());
    const float tw = float(texture->width()), th = float(texture->height());
    // Example: on a 300 x 100 sheet, a 100 pixel wide sprite at x = 200 has its centre at 250, 100
    // right of the middle. The offset is -100/300, and since textureCoordinate subtracts it, the
    // pivot moves from u 0.5 to 0.833, which is 250/300.
    ApplyNewOffset({-(r.x + r.width / 2 - w / 2) / tw, -(r.y + r.height / 2 - h / 2) / th});
}

void SpriteMeshLink::SetTextureAndSprites(std::shared_ptr<Texture> sourceTexture,
                                          std::vector<std::shared_ptr<Sprite>> textureSprites) {
    // Compared before the next line replaces the texture; afterwards the two would always be
    // equal.
    const bool newTexture = sourceTexture != texture.shared();
    texture.set(std::move(sourceTexture));
    sprites = std::move(textureSprites);
    sheetField_.forget();
    // The sprites' coordinates are worked out on the new sheet; the material has to show it too.
    if (newTexture && texture && mMeshRenderer) mMeshRenderer->material().mainTexture = texture.shared();
    if (selectedSprite < 0 || size_t(selectedSprite) >= sprites.size()) selectedSprite = 0;
    SelectSprite(selectedSprite);
}

void SpriteMeshLink::describe(Describer& d) {
    MeshLink::describe(d);
    d.field("texture", texture);
    d.field("sprites", sheetField_);
    d.field("selectedSprite", selectedSprite);
    d.method("SelectSprite", &SpriteMeshLink::SelectSprite);
}

}  // namespace slime
