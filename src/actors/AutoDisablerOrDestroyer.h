#pragma once
#include "platform/core/Component.h"

namespace ls {

// Hides or destroys its object DelayToCheck seconds of game time after the object becomes active (or this
// component is enabled). Set DelayToCheck before activating so the new delay applies.
class AutoDisablerOrDestroyer : public Component {
    LS_COMPONENT(AutoDisablerOrDestroyer)
public:
    bool IsToDestroy = false;
    float DelayToCheck = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    Routine Countdown(float delay);
};

}  // namespace ls
