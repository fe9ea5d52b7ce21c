#include "player/InputControlManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/input/TouchInput.h"
#include "platform/ui/Canvas.h"
#include "player/AimControllerManager.h"
#include "player/ControllerManager.h"
#include "player/WeaponsCameraRotation.h"

namespace ls {

namespace {
// Opacity is a fraction; repeated 0.01 steps would otherwise stop a hair above zero and need one more frame.
void AddOpacity(CanvasGroup& g, float delta) {
    float a = std::clamp(g.alpha + delta, 0.0f, 1.0f);
    if (std::fabs(a) <= std::fabs(delta) * 0.01f) a = 0.0f;
    if (std::fabs(1.0f - a) <= std::fabs(delta) * 0.01f) a = 1.0f;
    g.alpha = a;
}

WeaponsCameraRotation* Rig() {
    AimControllerManager* aim = AimControllerManager::instance.get();
    return aim ? aim->WeaponsCameraRotationScript.get() : nullptr;
}
}  // namespace

void InputControlManager::OnEnterEdge(float Value) {
    IsTouchingEdge = true;
    EdgeTouchValue = Value;
}

void InputControlManager::OnExitEdge() {
    IsTouchingEdge = false;
    EdgeTouchValue = 0.0f;
}

void InputControlManager::Update() {
    const TouchInput& kit = TouchInput::Get();
    Horizontal_RawValue = kit.GetAxis(Horizontal);
    Vertical_RawValue = kit.GetAxis(Vertical);

    if (WeaponsCameraRotation* rig = Rig()) {
        rig->RotateUpDown(Horizontal_IsInverse ? -Vertical_RawValue : Vertical_RawValue);
        rig->RotateLeftRight(Horizontal_RawValue);
    }

    if (IsTouchingEdge)
        EdgeStep(EdgeTouchValue);
    else
        FadeEdges();

    ReadFireButton();
}

void InputControlManager::EdgeStep(float value) {
    if (WeaponsCameraRotation* rig = Rig()) rig->RotateLeftRight(value);
    CanvasGroup* glow = value > 0.0f ? RightEdgeImage.get() : value < 0.0f ? LeftEdgeImage.get() : nullptr;
    if (glow && glow->alpha < 1.0f) AddOpacity(*glow, ImageTransparenceInc);
}

void InputControlManager::FadeEdges() {
    if (CanvasGroup* g = RightEdgeImage.get(); g && g->alpha > 0.0f) AddOpacity(*g, -ImageTransparenceDec);
    if (CanvasGroup* g = LeftEdgeImage.get(); g && g->alpha > 0.0f) AddOpacity(*g, -ImageTransparenceDec);
}

void InputControlManager::ReadFireButton() {
    const TouchInput& kit = TouchInput::Get();
    ControllerManager* player = ControllerManager::instance.get();
    if (kit.Blocked()) {
        // A full-screen ad took the fire control: let go of it and lower a raised weapon without a shot,
        // since the release that would fire it is never read.
        FireButtonDown = FireButtonHold = false;
        if (player && player->WeaponDrawn) {
            player->WeaponDrawn = false;
            player->CanShoot = true;
        }
        return;
    }
    if (kit.GetButton(Fire)) {
        FireButtonHold = true;
        FireButtonUp = FireButtonDown = false;
    }
    if (kit.GetButtonUp(Fire)) {
        // A press that came while a shot was cooling raised nothing, so its release fires nothing.
        if (player && player->WeaponDrawn) player->ReleaseWeapon();
        FireButtonUp = true;
        FireButtonDown = FireButtonHold = false;
    } else if (kit.GetButtonDown(Fire)) {
        if (player) player->OnShootDownCall();
        FireButtonDown = true;
        FireButtonUp = FireButtonHold = false;
    }
}

void InputControlManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["Horizontal_RawValue"] = Horizontal_RawValue;
    out["Vertical_RawValue"] = Vertical_RawValue;
    out["FireButtonDown"] = FireButtonDown;
    out["FireButtonHold"] = FireButtonHold;
    out["FireButtonUp"] = FireButtonUp;
    out["IsTouchingEdge"] = IsTouchingEdge;
    out["EdgeTouchValue"] = EdgeTouchValue;
}

}  // namespace ls
