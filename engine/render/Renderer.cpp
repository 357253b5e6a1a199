/*
 * Holds each renderer's material list and computes its world bounds. One list serves both as the
 * shared materials and as the renderer's own copies; instanced_ tells which it is, and materials()
 * makes the switch on first use. OnCreated() fills in materials and mesh from the data file's
 * paths.
 */
#include "engine/render/Renderer.h"

#include "engine/Log.h"

namespace engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    instanced_ = false;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterials({std::move(material)});
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!instanced_) {
        // Copies replace the shared pointers in place, slot by slot. Empty slots stay null, so
        // indices keep their meaning.
        for (auto& m : shared_) {
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->SetName(m->name() + " (Instance)");
            m = std::move(copy);
        }
        instanced_ = true;
    }
    return shared_;
}

std::shared_ptr<Material> Renderer::material() {
    auto& list = materials();
    return list.empty() ? nullptr : list.front();
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    instanced_ = true;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    if (shared_.empty())
        shared_.push_back(std::move(material));
    else
        shared_.front() = std::move(material);
    instanced_ = true;
}

Bounds Renderer::bounds() const {
    return Bounds(transform()->position(), Vector3::zero);
}

bool Renderer::isVisibleOnLayer(int cullingMask) const {
    // The unsigned cast makes the shift bring in zeros; a mask of -1 has every bit set and passes
    // each layer.
    return (static_cast<unsigned>(cullingMask) >> gameObject()->layer()) & 1u;
}

void Renderer::OnCreated() {
    // Materials already assigned by code win over the paths.
    if (materialPaths.empty() || !shared_.empty()) return;
    std::vector<std::shared_ptr<Material>> list;
    for (auto& path : materialPaths)
        if (auto m = Material::Load(path)) list.push_back(std::move(m));
    SetSharedMaterials(std::move(list));
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_ || mesh_->vertices.empty()) return Renderer::bounds();
    Matrix4x4 m = transform()->localToWorldMatrix();
    Vector3 c = m.MultiplyPoint3x4(mesh_->bounds.center);
    Vector3 e = mesh_->bounds.extents;
    // The box of a transformed box: each world axis gathers the absolute matrix row times extents.
    Vector3 we;
    // Example: a unit cube turned 45 degrees about Y gets x extent 0.707 * 0.5 + 0.707 * 0.5 =
    // 0.707.
    for (int row = 0; row < 3; ++row)
        we[row] = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    Bounds b;
    b.center = c;
    b.extents = we;
    return b;
}

void MeshRenderer::OnCreated() {
    Renderer::OnCreated();
    if (!mesh_ && !meshName.empty()) mesh_ = Mesh::Load(meshName);
}

}  // namespace engine
