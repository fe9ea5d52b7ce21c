/*
 * Applies the stored vibration choice to the haptics library at start, then turns game moments
 * into haptic requests. SetHapticValue changes the CanVibrate field and the library's switch
 * together, so go through it rather than setting the field.
 */
#include "audio/VibrationManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/settings/PlayerPrefs.h"

namespace ls {

void VibrationManager::Awake() {
    // A second copy that is not the current instance is not marked to outlive its scene.
    if (IsCurrent()) DontDestroyOnLoad(gameObject());
}

void VibrationManager::Start() {
    // With nothing stored, 1 is written and the read below gives on; a stored 0 is left alone.
    if (PlayerPrefs::GetInt(CanVibratePref, -1) == -1) PlayerPrefs::SetInt(CanVibratePref, 1);
    SetHapticValue(PlayerPrefs::GetInt(CanVibratePref, -1) != 0);
}

void VibrationManager::SetHapticValue(bool Value) {
    CanVibrate = Value;
    Haptics::SetHapticsActive(Value);
}

// The switch alone decides; these do not look at CanVibrate.
void VibrationManager::VibrateOnFire() {
    Haptics::Haptic(HapticType::MediumImpact);
}
void VibrationManager::VibrateOnEnemyKilled() {
    Haptics::Haptic(HapticType::Success);
}
void VibrationManager::VibrateOnCiviKilled() {
    Haptics::Haptic(HapticType::RigidImpact);
}
void VibrationManager::VibrateOnPlayerHurt() {
    Haptics::Haptic(HapticType::HeavyImpact);
}
void VibrationManager::VibrateOnExplotion() {
    Haptics::Haptic(HapticType::Failure);
}

void VibrationManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CanVibrate"] = CanVibrate;
}

}  // namespace ls
