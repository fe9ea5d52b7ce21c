#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

// The game's haptics: one haptic type for each of five moments, and the player's on/off choice applied
// as the haptics library's global switch. Kept across scene loads.
class VibrationManager : public Singleton<VibrationManager> {
    LS_COMPONENT(VibrationManager)
public:
    static inline Current<VibrationManager>& instance = current;
    // 1 on, 0 off; absent (-1) until first written.
    static constexpr std::string_view CanVibratePref = "_$CanVibrate";

    bool CanVibrate = false;

    void Awake() override;
    void Start() override;

    void SetHapticValue(bool Value);
    void VibrateOnFire();
    void VibrateOnEnemyKilled();
    void VibrateOnCiviKilled();
    void VibrateOnPlayerHurt();
    void VibrateOnExplotion();

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
