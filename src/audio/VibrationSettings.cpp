/*
 * Shows the stored vibration choice on two buttons and lets a click change it. A click runs
 * SetCanVibrationValue, which updates the field, the preference and the manager, then SetBtnValue,
 * which redraws the buttons from the field; in the other order the buttons would show the old
 * state.
 */
#include "audio/VibrationSettings.h"

#include <nlohmann/json.hpp>

#include "audio/VibrationManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace ls {

void VibrationSettings::Start() {
    if (PlayerPrefs::GetInt(VibrationManager::CanVibratePref, -1) == -1) SetCanVibrationValue(true);
    CanVibrate = PlayerPrefs::GetInt(VibrationManager::CanVibratePref, 0) != 0;
    SetBtnValue();
    if (OnBtn) {
        OnBtn->AddListener([this] {
            SetCanVibrationValue(true);
            SetBtnValue();
        });
    }
    if (OffBtn) {
        OffBtn->AddListener([this] {
            SetCanVibrationValue(false);
            SetBtnValue();
        });
    }
}

void VibrationSettings::SetCanVibrationValue(bool Value) {
    CanVibrate = Value;
    PlayerPrefs::SetInt(VibrationManager::CanVibratePref, Value ? 1 : 0);
    // The choice is stored before this check, so it is kept even with no manager present.
    if (VibrationManager::instance)
        VibrationManager::instance->SetHapticValue(Value);
    else
        Debug::LogError("<color=red>Vibration Manager Not Found</color>");
}

void VibrationSettings::SetBtnValue() {
    if (OnBtn) {
        // The two conditions are opposites: with vibration on, On is locked and Off can be
        // pressed.
        OnBtn->interactable = !CanVibrate;
        if (ShouldTurnOffObject) OnBtn->gameObject()->SetActive(!CanVibrate);
    }
    if (OffBtn) {
        OffBtn->interactable = CanVibrate;
        if (ShouldTurnOffObject) OffBtn->gameObject()->SetActive(CanVibrate);
    }
}

void VibrationSettings::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CanVibrate"] = CanVibrate;
    out["ShouldTurnOffObject"] = ShouldTurnOffObject;
}

}  // namespace ls
