#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/video/Material.h"

namespace ls {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Quad };
struct PrimitiveMesh;

// Draws a primitive mesh, sized by the object's scale (a unit box, a sphere of diameter 1, a capsule and
// a cylinder of height 2 and diameter 1, a 10 x 10 plane, a unit quad facing -Z), or a loaded mesh.
class MeshRenderer : public Component {
    LS_COMPONENT(MeshRenderer)
public:
    PrimitiveType shape = PrimitiveType::Box;
    // When set, drawn instead of `shape`, in the object's space; meshes are shared, never changed.
    std::shared_ptr<const PrimitiveMesh> mesh;
    // A coarser mesh drawn instead where a metre at the object's origin spans fewer than farPixelsPerMetre
    // screen pixels (one without triangles leaves the renderer out there). All parts of a model share the
    // origin, so they change together.
    std::shared_ptr<const PrimitiveMesh> farMesh;
    float farPixelsPerMetre = 0;
    bool castShadows = true;

    // The shared material.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsCopy_ = false;
    }
    // This renderer's own copy, made on first use, so changing it touches no other renderer.
    Material& material();
    bool HasOwnMaterial() const { return ownsCopy_; }

    void DumpState(nlohmann::json& out) const override;

private:
    std::shared_ptr<Material> material_ = std::make_shared<Material>();
    bool ownsCopy_ = false;
};

}  // namespace ls
