#pragma once
#include "ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

// The interstitial placement policy and the remotely tuned values other screens read. Remote values
// overwrite the fields at start-up. The last one created takes `I`.
class AB_testing_Script : public Singleton<AB_testing_Script, SlotRule::LastAwake> {
    LS_COMPONENT(AB_testing_Script)
public:
    static inline Current<AB_testing_Script>& I = current;

    enum class Network { None, Primary, Mediation };

    InterstitialType interstitialScenerio = InterstitialType::Admob_Plus_Mediation_A_Specific;
    int mediationLevelGape = 5;
    float AdTime = 30.0f;
    bool DirectGameplay = false;
    bool CanShowExtraAds = false;
    int ShowUnlimitedAmmoValue = -1;
    int ShowGetItem = -1;
    float AdTimeExtra = 30.0f;
    bool CanShowAdNow = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Placement entry points.
    void ShowNormalAds();
    void ShowAdmobAds();
    void ShowExtraAds();
    void ShowAdOnMissionCompleteSenario();

    void RestartCountdown() { AdTimeExtra = AdTime; }
    // Which network the scenario picks for a policy-driven interstitial at `level`.
    static Network InterstitialNetwork(InterstitialType scenario, int level, int gap);

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
