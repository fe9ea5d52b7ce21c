#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// Runs the start-up in the splash scene: counts the launch, sets the frame-rate and screen-sleep policy,
// starts the services, asks for privacy consent once, waits for the services, then opens the main menu or
// (the remote direct-start switch) the current level's mission.
class GameStater : public Component {
    LS_COMPONENT(GameStater)
public:
    static constexpr const char* PrivacyPolicyPref = "_PrivacyPolicy";
    static constexpr const char* LaunchCountPref = "&_ShowAppOpenOnlyOnce";

    // The command line's --play: straight into the mission, without the waits and the consent screen.
    static inline bool ForceDirectGameplay = false;

    float DelayTime = 0.5f;
    Ref<GameObject> PrivacyScreen;

    // What the start-up is doing now, for the splash's progress display.
    enum class Phase { Starting, Consent, WaitingForServices, Leaving };
    Phase phase() const { return phase_; }

    void Start() override;
    void OnPrivacyAcceptClick();
    void OnPrivacyPolicyClick();
    void DumpState(nlohmann::json& out) const override;

private:
    Routine StartUp();
    Routine MainStartUp();
    void OpenFirstScene(bool direct);
    Phase phase_ = Phase::Starting;
    bool mainStarted_ = false;
};

}  // namespace ls
