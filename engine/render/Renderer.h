#pragma once
// Renderers: what draws an object. Mesh renderers draw a mesh with one material per submesh
// (we use one submesh, so the first material colours the mesh and the others ride along for
// code that walks every material); the skinned kind is the same drawing, told apart so that the
// game can enumerate its characters' renderers.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Renderer : public Behaviour {
public:
    // The materials as assigned, shared with other renderers until materials() made copies (from
    // then on these are the copies, as in the engine the game was written for).
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return shared_; }
    std::shared_ptr<Material> sharedMaterial() const { return shared_.empty() ? nullptr : shared_.front(); }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copies: made on first use, then kept. Changing them leaves the shared
    // materials alone. Assigning shared materials again replaces the copies.
    const std::vector<std::shared_ptr<Material>>& materials();
    std::shared_ptr<Material> material();
    // Swaps in other materials as this renderer's own (no copy is made of these).
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    void SetMaterial(std::shared_ptr<Material> material);
    bool hasInstancedMaterials() const { return instanced_; }

    // Axis-aligned world bounds; an empty box at the object's position when nothing is drawn.
    virtual Bounds bounds() const;
    bool isVisibleOnLayer(int cullingMask) const;

    // Data files: resource paths of materials ("Materials/Red").
    std::vector<std::string> materialPaths;

    void OnCreated() override;

private:
    std::vector<std::shared_ptr<Material>> shared_;
    bool instanced_ = false;
};

enum class MeshRendererKind { Mesh, Skinned };

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<const Mesh> mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    virtual MeshRendererKind kind() const { return MeshRendererKind::Mesh; }
    Bounds bounds() const override;

    // Data files: a primitive name ("capsule") or an .obj resource path.
    std::string meshName;

    void OnCreated() override;

private:
    std::shared_ptr<const Mesh> mesh_;
};

// The character kind: drawn like a mesh renderer (no skinning), enumerated on its own.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    MeshRendererKind kind() const override { return MeshRendererKind::Skinned; }
};

// Renderer, material, mesh, camera and particle types for data files.
void RegisterRenderTypes();

}  // namespace engine
