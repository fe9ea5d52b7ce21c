#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// A soft dark disc on the ground under a figure or a prop: the cheap stand-in for a cast shadow. The disc
// lies at the height of its object's origin (a figure's feet, a kit's base), under `follow` when that is
// set (a figure's torso, so the disc goes where a ragdoll falls) or else under the object itself.
class BlobShadow : public Component {
    LS_COMPONENT(BlobShadow)
public:
    float radius = 0.5f;    // metres, times the object's largest ground scale
    float strength = 0.5f;  // how dark the centre is, 0..1
    Ref<GameObject> follow;

    struct Disc {
        glm::vec3 centre{0.0f};
        float radius = 0;
        float strength = 0;
    };
    Disc Ground() const;

    // Every enabled BlobShadow on an active object, in the order they were enabled.
    static const std::vector<const BlobShadow*>& Live();

    ~BlobShadow() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

};

}  // namespace ls
