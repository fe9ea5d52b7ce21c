#pragma once
#include "platform/core/Component.h"

namespace ls {

// Once the ad start-up has finished: while the device has no network, the no-connection dialog, whose OK
// opens the network settings.
class InternetChecker : public Component {
    LS_COMPONENT(InternetChecker)
public:
    float TimeCheckAterTime = 5.0f;
    float LastCheckedTime = 0;
    bool DialogueIsOpened = false;

    void Start() override;
    void Update() override;
    void InternetConnectivity();
    void OnInternetOkButtonClicked();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
