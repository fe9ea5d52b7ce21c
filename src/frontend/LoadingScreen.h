#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

namespace ls {

// The full-screen overlay every scene change shows and hides. Kept across scene loads.
class LoadingScreen : public Singleton<LoadingScreen> {
    LS_COMPONENT(LoadingScreen)
public:
    static inline Current<LoadingScreen>& instance = current;
    Ref<GameObject> LoadScreenObject;

    // Shows or hides the overlay after `Delay` seconds of game time; nothing without a live overlay.
    static void SetActive(bool Value, float Delay);
    void TurnOnLoadScreen();
    void TurnOffLoadScreen();

    void Awake() override;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
