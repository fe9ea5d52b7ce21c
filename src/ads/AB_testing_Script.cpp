/*
 * Decides whether an interstitial may be shown now and which network a level should use. Update
 * counts AdTimeExtra down and raises CanShowAdNow once it reaches zero; the show methods test a
 * flag and pass the request to AdsScript, doing nothing when it is absent. Showing an ad here does
 * not restart the countdown: RestartCountdown does, and CanShowAdNow follows at the next Update.
 */
#include "ads/AB_testing_Script.h"

#include <nlohmann/json.hpp>

#include "ads/AdsScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace ls {

void AB_testing_Script::Awake() {
    DontDestroyOnLoad(gameObject());
}

void AB_testing_Script::Start() {
    // Replaces the field's default, so an AdTime changed before Start already governs the first
    // wait.
    AdTimeExtra = AdTime;
}

void AB_testing_Script::Update() {
    // Scaled time: the countdown stands while paused and crawls under an offer's slow motion.
    AdTimeExtra -= Time::deltaTime();
    CanShowAdNow = AdTimeExtra <= 0.0f;
}

void AB_testing_Script::ShowNormalAds() {
    if (CanShowAdNow && AdsScript::Instance) AdsScript::Instance->ShowIntersitial();
}

void AB_testing_Script::ShowAdmobAds() {
    if (CanShowAdNow && AdsScript::Instance) AdsScript::Instance->ShowAdmobIntersitial();
}

void AB_testing_Script::ShowExtraAds() {
    // Has its own switch and ignores the countdown.
    if (CanShowExtraAds && AdsScript::Instance) AdsScript::Instance->ShowAdmobIntersitial();
}

void AB_testing_Script::ShowAdOnMissionCompleteSenario() {
    if (CanShowAdNow && AdsScript::Instance) AdsScript::Instance->ShowIntersitial();
}

AB_testing_Script::Network AB_testing_Script::InterstitialNetwork(InterstitialType scenario, int level,
                                                                  int gap) {
    int r;
    // A gap of 0 cannot divide, so the level itself is used and just level 0 matches. With gap 5,
    // level 10 leaves 0 and A_Specific picks Primary, while level 7 leaves 2 and picks Mediation;
    // M_Specific swaps the two.
    if (gap == 0)
        r = level;
    else if (gap == -1)
        r = 0;  // also keeps INT_MIN % -1 from trapping
    else
        r = level % gap;
    switch (scenario) {
        case InterstitialType::Admob_Only:
            return Network::Primary;
        case InterstitialType::Mediation_Only:
            return Network::Mediation;
        case InterstitialType::Admob_Plus_Mediation_A_Specific:
            return r == 0 ? Network::Primary : Network::Mediation;
        case InterstitialType::Admob_Plus_Mediation_M_Specific:
            return r == 0 ? Network::Mediation : Network::Primary;
    }
    return Network::None;
}

void AB_testing_Script::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["interstitialScenerio"] = static_cast<int>(interstitialScenerio);
    out["mediationLevelGape"] = mediationLevelGape;
    out["AdTime"] = AdTime;
    out["DirectGameplay"] = DirectGameplay;
    out["CanShowExtraAds"] = CanShowExtraAds;
    out["ShowUnlimitedAmmoValue"] = ShowUnlimitedAmmoValue;
    out["ShowGetItem"] = ShowGetItem;
    out["AdTimeExtra"] = AdTimeExtra;
    out["CanShowAdNow"] = CanShowAdNow;
}

}  // namespace ls
