#pragma once
// Holds the mesh that the MeshRenderer on the same object draws. A new filter has no mesh;
// scripts give it one (mesh() creates an empty one on first use) and rebuild it as they like.
#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace slime {

class MeshFilter final : public Component {
public:
    // The mesh, created empty on first use.
    Mesh& mesh();
    // The mesh or nullptr, without creating one.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace slime
