#pragma once
#include "platform/ads/AdNetworkTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class AdMobAds;

// The primary network's event handlers and retry counters. The counters only grow over the run, so the
// back-off after a success starts where it stopped.
class AdmobEventListener : public Component {
    LS_COMPONENT(AdmobEventListener)
public:
    // The four kinds that load in three tiers.
    enum class Kind { Banner, SquareBanner, Interstitial, Rewarded };

    Ref<AdMobAds> adMob;
    int appopenRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int sqaurebannerRetryAttempt = 0;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    void Awake() override;

    // Delayed entry points, started by name.
    void RequestBanners();
    void RequestSqaureBanners();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void GiveReward();

    // Handlers. `tier` is 0 (high), 1 (second) or 2 (last).
    void HandleLoaded(Kind kind);
    void HandleFailedToLoad(Kind kind, int tier, const AdError& error);
    void HandleOpened(Kind kind);
    void HandleClosed(Kind kind);
    void HandlePaid(Kind kind, const AdValue& value);
    void HandleRewarded(const AdReward& reward);

    // 2^min(6, attempt) seconds.
    static float BackOff(int attempt);
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
