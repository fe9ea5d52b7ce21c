/*
 * Assembles the ad system from one settings object: creates a persistent game object, adds the
 * components, links them to each other and hands out the ad ids, keys and addresses.
 * CurrentAdSettings supplies a shared settings object that can be filled in beforehand;
 * BuildAdSystems reads only the settings passed to it.
 */
#include "ads/AdsSetup.h"

#include "ads/AB_testing_Script.h"
#include "ads/AdMobAds.h"
#include "ads/AdmobEventListener.h"
#include "ads/AdsManager.h"
#include "ads/AdsScript.h"
#include "ads/InternetChecker.h"
#include "ads/InternetConnectivity.h"
#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "ads/ServicesStartup.h"
#include "platform/core/Engine.h"

namespace ls {

// The object is created on the first call and returned by reference, so changes made by one caller
// are seen by the next.
AdSettings& CurrentAdSettings() {
    static AdSettings settings;
    return settings;
}

GameObject* BuildAdSystems(const AdSettings& s) {
    GameObject* g = GameObject::Create("AdSystems");
    DontDestroyOnLoad(g);
    auto* ab = g->AddComponent<AB_testing_Script>();
    // Until the remote values arrive.
    ab->interstitialScenerio = InterstitialType::Admob_Plus_Mediation_A_Specific;
    ab->AdTime = 20.0f;
    auto* rv = g->AddComponent<RemoteValues>();
    rv->StartupStepTimeout = s.startupStepTimeout;
    rv->Services = std::make_shared<ServicesStartup>(s.remoteConfigUrl, s.progressionConfigUrl,
                                                     s.connectTimeoutMs, s.totalTimeoutMs);
    g->AddComponent<AdsScript>();
    g->AddComponent<OnRewardedComplete>();
    auto* admob = g->AddComponent<AdMobAds>();
    auto* listener = g->AddComponent<AdmobEventListener>();
    auto* med = g->AddComponent<AdsManager>();
    auto* check = g->AddComponent<InternetConnectivity>();
    g->AddComponent<InternetChecker>();

    // The listener and AdMobAds point to each other, so both must exist before they are linked.
    // Without these links, tier fallback and retries in the listener do nothing.
    admob->admobEventListener = listener;
    listener->adMob = admob;
    rv->AdmobManager = admob;
    rv->AdManager = med;
    // Index 0 is the high tier, 1 the medium and 2 the low, the same order as the tier numbers in
    // AdmobEventListener.
    admob->HighAdmobBannerId = s.banner[0], admob->MediumAdmobBannerId = s.banner[1];
    admob->LowAdmobBannerId = s.banner[2];
    admob->HighAdmobSquareBannerId = s.squareBanner[0], admob->MediumAdmobSquareBannerId = s.squareBanner[1];
    admob->LowAdmobSquareBannerId = s.squareBanner[2];
    admob->HighAdmobInterstitialId = s.interstitial[0], admob->MediumAdmobInterstitialId = s.interstitial[1];
    admob->LowAdmobInterstitialId = s.interstitial[2];
    admob->HighAdmobRewardedId = s.rewarded[0], admob->MediumAdmobRewardedId = s.rewarded[1];
    admob->LowAdmobRewardedId = s.rewarded[2];
    admob->AdmobAppOpenId = s.appOpen;
    admob->UseTestAds = s.useTestAds;
    admob->TestBannerId = s.testBanner, admob->TestInterstitialId = s.testInterstitial;
    admob->TestRewardedId = s.testRewarded, admob->TestAppOpenId = s.testAppOpen;
    med->MaxSdkKey = s.mediationKey;
    med->InterstitialAdUnitId = s.mediationInterstitial;
    med->RewardedAdUnitId = s.mediationRewarded;
    med->BannerAdUnitId = s.mediationBanner;
    // An empty setting leaves the component's default id in place.
    if (!s.mediationMrec.empty()) med->MRecAdUnitId = s.mediationMrec;
    check->TargetAddress = s.checkAddress;
    check->TargetPort = s.checkPort;
    return g;
}

}  // namespace ls
