#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class Camera;

// One rotation axis of the aim rig: its range, its present angle (0 = centre) and its degrees per unit
// of input.
struct RangeVars {
    float Min = 0.0f;
    float Max = 0.0f;
    float Current = 0.0f;
    float RotationSensitivity = 1.0f;
};

struct Restrictions {
    RangeVars LeftRightRotationLock;
    RangeVars UpDownRotationLock;
};

// Turns the weapon-and-camera rig by its two pivots, each inside its own range, and can ease both back
// to centre.
class WeaponsCameraRotation : public Component {
    LS_COMPONENT(WeaponsCameraRotation)
public:
    Restrictions RotationLocks;
    Ref<GameObject> UpDownRotateObject;  // turned about its local X
    Ref<GameObject> LeftRotateObject;    // turned about its local Y
    float ResetLerpTimeDelay = 3.0f;
    bool ResetWeaponCameraRotater = false;
    // The camera whose centre ray AimAt lines up; the main camera when unset.
    Ref<Camera> ViewCamera;

    void RotateUpDown(float value);
    void RotateLeftRight(float value);
    void ResetPivots();
    void SetRotationSensities(float SensitvityValue);
    void LateUpdate() override;

    // Turns both pivots so that the camera's centre ray passes through `worldPoint`. When that needs an
    // angle outside a range, the pivots stop at the range's end and the answer is false.
    bool AimAt(const glm::vec3& worldPoint);

    void DumpState(nlohmann::json& out) const override;

private:
    void ApplyUpDown();
    void ApplyLeftRight();
};

}  // namespace ls
