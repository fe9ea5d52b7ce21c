#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

namespace ls {

class WeaponsCameraRotation;

// Bends one bone of the player's figure after all updates so that its aim points at the target, and is
// where the input finds the aim rig.
class AimControllerManager : public Singleton<AimControllerManager> {
    LS_COMPONENT(AimControllerManager)
public:
    static inline Current<AimControllerManager>& instance = current;

    Ref<GameObject> targetTransform;  // the point to aim at
    Ref<GameObject> aimTransform;     // its forward axis is the figure's aim; it should hang below `bone`
    Ref<GameObject> bone;             // the bone that is turned
    Ref<WeaponsCameraRotation> WeaponsCameraRotationScript;

    void LateUpdate() override;

private:
    // Nothing re-poses the bone between frames here, so each frame's correction starts from the bone's
    // rest pose; corrections on top of corrections would slowly roll it.
    Ref<GameObject> restOf_;
    glm::quat rest_{1, 0, 0, 0};
};

}  // namespace ls
