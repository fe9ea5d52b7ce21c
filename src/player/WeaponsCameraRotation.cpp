#include "player/WeaponsCameraRotation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/video/Camera.h"

namespace ls {

namespace {
// The limits are tested before the step and the result is left as it is, so the last step may pass a
// limit by up to one step.
bool TurnStep(RangeVars& r, float value) {
    const float a = std::fabs(value);
    if (value < 0.0f && r.Current > r.Min) {
        r.Current -= a * r.RotationSensitivity;
        return true;
    }
    if (value > 0.0f && r.Max > r.Current) {
        r.Current += a * r.RotationSensitivity;
        return true;
    }
    return false;
}

bool IsBelow(const Transform& child, const Transform& ancestor) {
    for (const Transform* t = child.parent(); t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

glm::quat WorldRotationOfParent(const Transform& t) {
    return t.parent() ? t.parent()->rotation() : Quat::identity;
}

// Heading about Y, 0 along +Z and positive towards +X, the sense in which a positive Y turn heads.
float AzimuthDegrees(const glm::vec3& v) {
    return glm::degrees(std::atan2(v.x, v.z));
}
// Angle below the horizontal, the sense in which a positive X turn pitches.
float ElevationDegrees(const glm::vec3& v) {
    return glm::degrees(std::atan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z)));
}
}  // namespace

void WeaponsCameraRotation::ApplyUpDown() {
    if (GameObject* p = UpDownRotateObject.get())
        p->transform().SetLocalRotation(Quat::Euler(RotationLocks.UpDownRotationLock.Current, 0.0f, 0.0f));
}

void WeaponsCameraRotation::ApplyLeftRight() {
    if (GameObject* p = LeftRotateObject.get())
        p->transform().SetLocalRotation(Quat::Euler(0.0f, RotationLocks.LeftRightRotationLock.Current, 0.0f));
}

void WeaponsCameraRotation::RotateUpDown(float value) {
    if (TurnStep(RotationLocks.UpDownRotationLock, value)) ApplyUpDown();
}

void WeaponsCameraRotation::RotateLeftRight(float value) {
    if (TurnStep(RotationLocks.LeftRightRotationLock, value)) ApplyLeftRight();
}

void WeaponsCameraRotation::ResetPivots() {
    ResetWeaponCameraRotater = true;
    Debug::Log("<color=Blue>Camera Reset Made</color>");
}

void WeaponsCameraRotation::SetRotationSensities(float SensitvityValue) {
    RotationLocks.LeftRightRotationLock.RotationSensitivity = SensitvityValue;
    RotationLocks.UpDownRotationLock.RotationSensitivity = SensitvityValue;
}

void WeaponsCameraRotation::LateUpdate() {
    if (!ResetWeaponCameraRotater) return;
    RangeVars& ud = RotationLocks.UpDownRotationLock;
    RangeVars& lr = RotationLocks.LeftRightRotationLock;
    const float t = std::clamp(Time::deltaTime() * ResetLerpTimeDelay, 0.0f, 1.0f);
    ud.Current += (0.0f - ud.Current) * t;
    lr.Current += (0.0f - lr.Current) * t;
    ApplyUpDown();
    ApplyLeftRight();
    // Magnitudes, so an axis left at a negative angle eases in like a positive one instead of snapping.
    if (std::fabs(ud.Current) <= 0.1f && std::fabs(lr.Current) <= 0.1f) {
        ud.Current = 0.0f;
        lr.Current = 0.0f;
        ApplyUpDown();
        ApplyLeftRight();
        ResetWeaponCameraRotater = false;
        Debug::Log("<color=Blue>Camera Reset Done</color>");
    }
}

bool WeaponsCameraRotation::AimAt(const glm::vec3& worldPoint) {
    Camera* cam = ViewCamera ? ViewCamera.get() : Camera::main();
    GameObject* yawObj = LeftRotateObject.get();
    GameObject* pitchObj = UpDownRotateObject.get();
    if (!cam || !yawObj || !pitchObj) return false;
    Transform& yaw = yawObj->transform();
    Transform& pitch = pitchObj->transform();
    const Transform& view = cam->transform();
    // Only a camera carried by both pivots can be aimed by them.
    if (!IsBelow(view, pitch) || !IsBelow(pitch, yaw)) return false;

    RangeVars& lr = RotationLocks.LeftRightRotationLock;
    RangeVars& ud = RotationLocks.UpDownRotationLock;
    float yawDeg = lr.Current, pitchDeg = ud.Current;
    auto apply = [&] {
        yaw.SetLocalRotation(Quat::Euler(0.0f, yawDeg, 0.0f));
        pitch.SetLocalRotation(Quat::Euler(pitchDeg, 0.0f, 0.0f));
    };
    // The camera sits off the pivots' axes in general, so each turn moves the ray's origin a little too;
    // a few corrections settle it.
    bool settled = false;
    for (int i = 0; i < 64 && !settled; ++i) {
        apply();
        const glm::vec3 from = view.forward();
        const glm::vec3 to = worldPoint - view.position();
        if (glm::length(to) < 1e-5f) return false;
        const glm::quat yawFrame = glm::inverse(WorldRotationOfParent(yaw));
        const float dYaw = Vec::DeltaAngle(AzimuthDegrees(yawFrame * from), AzimuthDegrees(yawFrame * to));
        const glm::quat pitchFrame = glm::inverse(WorldRotationOfParent(pitch));
        const float dPitch = ElevationDegrees(pitchFrame * to) - ElevationDegrees(pitchFrame * from);
        yawDeg += dYaw;
        pitchDeg += dPitch;
        settled = std::fabs(dYaw) < 1e-4f && std::fabs(dPitch) < 1e-4f;
    }

    const bool inRange = yawDeg >= lr.Min && yawDeg <= lr.Max && pitchDeg >= ud.Min && pitchDeg <= ud.Max;
    lr.Current = std::clamp(yawDeg, lr.Min, lr.Max);
    ud.Current = std::clamp(pitchDeg, ud.Min, ud.Max);
    ApplyLeftRight();
    ApplyUpDown();
    ResetWeaponCameraRotater = false;
    return settled && inRange;
}

void WeaponsCameraRotation::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    const auto axis = [](const RangeVars& r) {
        return nlohmann::json{{"Min", r.Min},
                              {"Max", r.Max},
                              {"Current", r.Current},
                              {"RotationSensitivity", r.RotationSensitivity}};
    };
    out["LeftRightRotationLock"] = axis(RotationLocks.LeftRightRotationLock);
    out["UpDownRotationLock"] = axis(RotationLocks.UpDownRotationLock);
    out["ResetWeaponCameraRotater"] = ResetWeaponCameraRotater;
}

}  // namespace ls
