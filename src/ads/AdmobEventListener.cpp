/*
 * Reacts to what the primary network reports about its ads: it updates the load status held in
 * RemoteValues, passes events on to AdReporting and decides when the next request goes out. A
 * failed load moves on to the next tier through AdMobAds; once the last tier has failed, the kind
 * is marked Failed and a retry is scheduled by name with a growing delay. Those names are bound in
 * Awake, which therefore has to run before a handler schedules one. A full-screen ad that closes
 * clears its status and asks for a replacement at once.
 */
#include "ads/AdmobEventListener.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ads/AdMobAds.h"
#include "ads/AdReporting.h"
#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "platform/core/Debug.h"

namespace ls {

namespace {
// Looks RemoteValues up on each call, so a missing instance yields null and Set drops the update.
// AdsManager::InitializeBanner writes the same two banner fields, so for banners the network that
// reported last determines the status.
AdCallBack* Status(AdmobEventListener::Kind k) {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!rv) return nullptr;
    switch (k) {
        case AdmobEventListener::Kind::Banner:
            return &rv->BannerCallBack;
        case AdmobEventListener::Kind::SquareBanner:
            return &rv->SquareBannerCallBack;
        case AdmobEventListener::Kind::Interstitial:
            return &rv->AdmobIntersitialCallBack;
        case AdmobEventListener::Kind::Rewarded:
            return &rv->AdmobRewardedCallBack;
    }
    return nullptr;
}
void Set(AdmobEventListener::Kind k, AdCallBack c) {
    if (AdCallBack* s = Status(k)) *s = c;
}
std::string Layout(const AdError& e) {
    return e.message + " Response: " + e.response + " Code: " + std::to_string(e.code);
}
}  // namespace

void AdmobEventListener::Awake() {
    // These strings must match the names given to Invoke in HandleFailedToLoad and HandleRewarded.
    // The compiler can't check them, so rename both sides together.
    BindMethod("RequestBanners", [this] { RequestBanners(); });
    BindMethod("RequestSqaureBanners", [this] { RequestSqaureBanners(); });
    BindMethod("RequestInterstitial", [this] { RequestInterstitial(); });
    BindMethod("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
    BindMethod("GiveReward", [this] { GiveReward(); });
}

float AdmobEventListener::BackOff(int attempt) {
    // The clamp bounds both the wait and the shift: attempt 1 gives 2 seconds, 3 gives 8, and 6 or
    // more stays at 64. Without it a large count would shift past the width of int. AdsManager
    // uses the same function for its own retries.
    return static_cast<float>(1 << std::clamp(attempt, 0, 6));
}

void AdmobEventListener::RequestBanners() {
    if (adMob) adMob->RequestBanners();
}
void AdmobEventListener::RequestSqaureBanners() {
    if (adMob) adMob->RequestSqaureBanners();
}
void AdmobEventListener::RequestInterstitial() {
    if (adMob) adMob->RequestInterstitial();
}
void AdmobEventListener::RequestRewardBasedVideo() {
    if (adMob) adMob->RequestRewardBasedVideo();
}
void AdmobEventListener::GiveReward() {
    // Runs after the delay set in HandleRewarded, so the instance is tested now and not when the
    // reward was reported.
    if (OnRewardedComplete::instance) OnRewardedComplete::instance->GiveReward();
}

void AdmobEventListener::HandleLoaded(Kind kind) {
    Set(kind, AdCallBack::Loaded);
    switch (kind) {
        case Kind::Banner:
            Debug::Log("HandleBannerLoaded event received");
            break;
        case Kind::SquareBanner:
            Debug::Log("HandleSqaureBannerLoaded event received");
            break;
        case Kind::Interstitial:
            Debug::Log("HandleInterstitialLoaded event received");
            break;
        case Kind::Rewarded:
            Debug::Log("HandleRewardBasedVideoLoaded event received");
            break;
    }
}

void AdmobEventListener::HandleFailedToLoad(Kind kind, int tier, const AdError& e) {
    static const char* const kTier[3] = {"High", "Medium", "Low"};
    // Keeps the index inside kTier. A tier above 2 counts as Low and so ends the chain instead of
    // asking for a tier that doesn't exist.
    const int t = std::clamp(tier, 0, 2);
    switch (kind) {
        case Kind::Banner:
            Debug::Log(std::string("Handle") + kTier[t] +
                       "BannerFailedToReceiveAd event received with message: " + Layout(e));
            break;
        case Kind::SquareBanner:
            Debug::Log(std::string("Handle") + kTier[t] +
                       "SqaureBannerFailedToReceiveAd event received with message: " + Layout(e));
            break;
        case Kind::Interstitial:
            Debug::Log(std::string("HandleInterstitial Failed To Load ") + kTier[t] +
                       " Reason: " + Layout(e));
            // Sits ahead of the tier check, so it is sent for each tier that fails: a pass that
            // fails in High, Medium and Low sends three events.
            AdReporting::AdEvent("FailedShow", "Interstitial", "admob", Layout(e));
            break;
        case Kind::Rewarded:
            Debug::Log(std::string("Handle") + kTier[t] +
                       "RewardBasedVideoFailedToLoad event received with message: " + Layout(e));
            break;
    }
    // While a lower tier is left the status stays as it was, so a reader of RemoteValues sees
    // Failed only after Low has failed. The kind travels to RequestTier as its enumerator number,
    // which ties the order of Kind to that method.
    if (t < 2) {
        // Fall through to the next tier at once.
        if (adMob) adMob->RequestTier(static_cast<int>(kind), t + 1);
        return;
    }
    Set(kind, AdCallBack::Failed);
    // The switch below must set this pointer for each Kind, because it is dereferenced right
    // after. A new enumerator needs its own case here.
    int* counter = nullptr;
    const char* retry = "";
    switch (kind) {
        case Kind::Banner:
            counter = &bannerRetryAttempt, retry = "RequestBanners";
            break;
        case Kind::SquareBanner:
            counter = &sqaurebannerRetryAttempt, retry = "RequestSqaureBanners";
            break;
        case Kind::Interstitial:
            counter = &interstitialRetryAttempt, retry = "RequestInterstitial";
            break;
        case Kind::Rewarded:
            counter = &rewardedRetryAttempt, retry = "RequestRewardBasedVideo";
            break;
    }
    // Raised before the delay is computed, so the first failed pass waits BackOff(1), 2 seconds,
    // and the second 4.
    ++*counter;
    Invoke(retry, BackOff(*counter));
}

void AdmobEventListener::HandleOpened(Kind kind) {
    switch (kind) {
        case Kind::Banner:
        case Kind::SquareBanner:
            // An opened banner is reported as a click, and both banner sizes are reported under
            // the name "Banner".
            AdReporting::AdEvent("Clicked", "Banner", "admob", "");
            break;
        case Kind::Interstitial:
            Debug::Log("HandleInterstitialOpened event received");
            AdReporting::AdEvent("Show", "Interstitial", "admob", "");
            break;
        case Kind::Rewarded:
            Debug::Log("HandleRewardBasedVideoOpened event received");
            break;
    }
}

void AdmobEventListener::HandleClosed(Kind kind) {
    switch (kind) {
        case Kind::Banner:
        case Kind::SquareBanner:
            Debug::Log("HandleAdClosed event received");
            break;
        case Kind::Interstitial:
            Debug::Log("HandleInterstitialClosed event received");
            RemoteValues::IsAdShowing = false;
            // The used ad is cleared before the new request. In the reverse order, a result
            // delivered during the request would be overwritten with None.
            Set(kind, AdCallBack::None);
            if (adMob) adMob->RequestInterstitial();
            break;
        case Kind::Rewarded:
            Set(kind, AdCallBack::None);
            if (adMob) adMob->RequestRewardBasedVideo();
            Debug::Log("HandleRewardBasedVideoClosed event received");
            RemoteValues::IsAdShowing = false;
            break;
    }
}

void AdmobEventListener::HandlePaid(Kind kind, const AdValue& value) {
    // Indexed by the enumerator number, so the order must follow Kind: Interstitial is 2 and picks
    // the third entry.
    static const char* const kFormat[] = {"Banner", "SqaureBanner", "Interstitial", "Rewarded"};
    AdReporting::PaidEvent("admob", value, kFormat[static_cast<int>(kind)]);
}

void AdmobEventListener::HandleRewarded(const AdReward& reward) {
    // For a floating-point amount to_string prints six decimals. The next two steps turn
    // "10.000000" into "10." and then "10", while "0.500000" becomes "0.5".
    std::string amount = std::to_string(reward.amount);
    amount.erase(amount.find_last_not_of('0') + 1);
    if (!amount.empty() && amount.back() == '.') amount.pop_back();
    Debug::Log("HandleRewardBasedVideoRewarded event received for " + amount + " " + reward.type);
    // Goes through the name bound in Awake and pays out half a second later. The mediation
    // network's reward handler in AdsManager calls GiveReward directly instead.
    Invoke("GiveReward", 0.5f);
    AdReporting::AdEvent("RewardReceived", "RewardedVideo", "admob", "");
    RemoteValues::IsAdShowing = false;
}

void AdmobEventListener::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["appopenRetryAttempt"] = appopenRetryAttempt;
    out["bannerRetryAttempt"] = bannerRetryAttempt;
    out["sqaurebannerRetryAttempt"] = sqaurebannerRetryAttempt;
    out["interstitialRetryAttempt"] = interstitialRetryAttempt;
    out["rewardedRetryAttempt"] = rewardedRetryAttempt;
}

}  // namespace ls
