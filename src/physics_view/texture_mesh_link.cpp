/*
 * Spreads a single texture over the body's rest shape, with coordinates that depend only on the
 * mapping settings and not on the picture's pixel size. Initialize prepares the material first and
 * builds the mesh last; without a texture, or with a zero in the scale, it returns before
 * building.
 */
#include "physics_view/texture_mesh_link.h"

#include "platform/core/component_registry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"

namespace slime {

SLIME_REGISTER_COMPONENT(TextureMeshLink);

void TextureMeshLink::Initialize(bool forceUpdate) {
    MeshLink::Initialize(forceUpdate);
    meshLinkType = MeshLinkType::TextureMeshLink;
    if (!texture) {
        log::warning("No texture found. exiting operation.");
        return;
    }
    MeshRenderer& renderer = LinkedMeshRenderer();
    if (!renderer.sharedMaterial()) {
        Material& material = renderer.material();
        material.shader = "Unlit/Texture";
        material.name = gameObject().name() + " (mesh link)";
    }
    Material& material = renderer.material();
    // The link's texture only fills an empty slot; a main texture the material already has stays.
    if (!material.mainTexture) material.mainTexture = texture.shared();
    if (!checkScale()) return;
    buildMesh(forceUpdate, false);
}

Vec2 TextureMeshLink::textureCoordinate(Vec2 restVertex) const { return mapToTexture(restVertex) - offset; }

void TextureMeshLink::UpdateMesh(std::span<const Vec2> points) { writeVertices(points); }

bool TextureMeshLink::UpdatePivotPoint(Vec2 change, Component*& component) {
    movePivot(change);
    return MeshLink::UpdatePivotPoint(change, component);
}

void TextureMeshLink::describe(Describer& d) {
    MeshLink::describe(d);
    d.field("texture", texture);
}

}  // namespace slime
