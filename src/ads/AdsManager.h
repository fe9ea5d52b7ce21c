#pragma once
#include <string>

#include "platform/ads/AdNetworkTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

class AdNetworkSdk;

// The mediation network: interstitials, rewarded videos, a banner and a square banner. Every full-screen
// show runs the connection check first and falls back to the primary network when the ad is not ready
// or the connection is slow. Failed full-screen loads retry with back-off; a success resets it.
class AdsManager : public Singleton<AdsManager> {
    LS_COMPONENT(AdsManager)
public:
    static inline Current<AdsManager>& Instance = current;

    // Account settings from the services file, never literals here.
    std::string MaxSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string RewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
    std::string BannerAdUnitId;
    std::string MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    static inline bool SqaureBannerIsShowing = false;
    static inline bool SimpleBannerIsShowing = false;

    void Awake() override;

    void InitializeMaxMediation();
    void LoadInterstitial();
    void LoadRewardedAd();
    void ShowInterstitial();
    void ShowRewardedAd();
    bool IsVideoLoaded() const;
    void InitializeBannerAds();
    void InitializeMRecAds();
    void ShowBanner(AdScreenPosition position);
    void HideBanner();
    void ShowSquareBanner(AdScreenPosition position);
    void HideSquareBanner();

    static std::string ErrorCodeName(int code);
    AdNetworkSdk* Sdk() const;
    void DumpState(nlohmann::json& out) const override;

private:
    bool Started() const;
    bool Gated() const;
    void ShowInterstitialChecked(bool underThreshold);
    void ShowRewardedChecked(bool underThreshold);
    void InitializeBanner(bool square);
    bool bannerMade_ = false, mrecMade_ = false;
};

}  // namespace ls
