#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class Button;

// The vibration on and off buttons of a settings panel; only the one that changes something is usable.
class VibrationSettings : public Component {
    LS_COMPONENT(VibrationSettings)
public:
    Ref<Button> OnBtn;
    Ref<Button> OffBtn;
    // Hide the unusable button instead of only greying it.
    bool ShouldTurnOffObject = false;
    bool CanVibrate = false;

    void Start() override;
    void SetCanVibrationValue(bool Value);
    void SetBtnValue();

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
