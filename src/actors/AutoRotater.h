#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

struct AutoRotaterData {
    Ref<GameObject> ObjectToSpin;
    glm::vec3 ObjectSpinSpeed{0.0f};  // degrees per frame about the object's own x, y and z
    bool ScaledTime = false;          // multiply by the global time scale
};

// Spins decorative objects every frame.
class AutoRotater : public Component {
    LS_COMPONENT(AutoRotater)
public:
    std::vector<AutoRotaterData> RotateObjcets;
    void Update() override;
};

}  // namespace ls
