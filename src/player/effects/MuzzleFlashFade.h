#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ls {

// Shrinks a flash to nothing over FadeSeconds of real time from when it is shown, then stops drawing it.
// The slow-motion bullet's flash needs it: at a thousandth of normal speed its own timer would hold it at
// full size, a large blob in front of the camera, for the whole time the camera watches the bullet leave.
class MuzzleFlashFade : public Component {
    LS_COMPONENT(MuzzleFlashFade)
public:
    float FadeSeconds = 0.25f;

    void OnEnable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    glm::vec3 full_{1.0f};
    float alpha_ = 1.0f;
    float shown_ = 0;  // real seconds since it was shown
    bool fresh_ = true;
};

}  // namespace ls
