#pragma once
#include <chrono>
#include <string>

#include "platform/ads/AdNetworkTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ls {

class AdNetworkSdk;
class AdmobEventListener;

// The primary ad network: banners, square banners, interstitials and rewarded videos in three tiers of
// units each, and the app-open ad. Load results go to RemoteValues' load statuses; the reward goes to
// OnRewardedComplete half a second after the network's event.
class AdMobAds : public Component {
    LS_COMPONENT(AdMobAds)
public:
    static inline bool SimpleBannerIsShowing = false;
    static inline bool SqaureBannerIsShowing = false;

    Ref<AdmobEventListener> admobEventListener;
    std::string AdmobAppOpenId;
    std::string HighAdmobBannerId, MediumAdmobBannerId, LowAdmobBannerId;
    std::string HighAdmobSquareBannerId, MediumAdmobSquareBannerId, LowAdmobSquareBannerId;
    std::string HighAdmobInterstitialId, MediumAdmobInterstitialId, LowAdmobInterstitialId;
    std::string HighAdmobRewardedId, MediumAdmobRewardedId, LowAdmobRewardedId;
    bool UseTestAds = false;
    // The network's published test units, put in place of every unit when UseTestAds is on.
    std::string TestBannerId, TestInterstitialId, TestRewardedId, TestAppOpenId;

    // The unit each current object was made for; empty when there is none.
    std::string bannerView, sqaurebannerView, interstitial, rewardBasedVideo;
    bool request_appOpenAd = false;
    bool isShowingAd = false;
    double loadTime = 0;  // seconds on Outside's clock
    // The app-open ad is held for this long.
    static constexpr std::chrono::hours kAppOpenLife{4};

    void Awake() override;
    void OnDestroy() override;

    void InitializeAdmob();
    void LoadOpenAd();
    void RequestBanners();
    void RequestSqaureBanners();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    // The tier requests, also used by the listener's fall-through.
    void RequestTier(int kind, int tier);

    void ShowInterstitial();
    void ShowRewardBasedVideo();
    bool IsVideoLoaded() const;
    void ShowBanner(AdScreenPosition position);
    void HideBanner();
    bool IsBannerLoaded() const { return !bannerView.empty(); }
    void ShowSquareBanner(AdScreenPosition position);
    void HideSquareBanner();
    bool IsSqaureBannerLoaded() const { return !sqaurebannerView.empty(); }
    void ShowOpenAd();
    bool IsAppOpenAvailable() const;
    // The app came to the foreground (the window regained focus) or went to the background.
    void OnAppStateChanged(bool foreground);

    AdNetworkSdk* Sdk() const;
    void DumpState(nlohmann::json& out) const override;

private:
    bool Ready() const;
    int foregroundListener_ = 0;
    bool Gated() const;
};

}  // namespace ls
