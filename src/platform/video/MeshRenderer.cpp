/*
 * Gives a renderer its own material the first time one is asked for, and adds material and mesh
 * facts to the base class's state dump.
 */
#include "platform/video/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/video/PrimitiveMesh.h"

namespace ls {

Material& MeshRenderer::material() {
    if (!ownsCopy_) {
        // With no shared material set, the copy starts from a default one.
        material_ = std::make_shared<Material>(material_ ? *material_ : Material{});
        ownsCopy_ = true;
    }
    return *material_;
}

void MeshRenderer::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    if (material_) {
        out["color"] = material_->color;
        if (material_->Emits()) out["emission"] = true;
    }
    if (mesh) out["triangles"] = mesh->indices.size() / 3;
}

}  // namespace ls
