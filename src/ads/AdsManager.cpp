/*
 * Drives the mediation network: starts its SDK, loads interstitials, rewarded videos and two
 * banner sizes, and shows them on request. Start-up has to end in Successfull before a load is
 * accepted; a load then installs callbacks that write the status in RemoteValues, report events
 * and, for full-screen ads, schedule a retry or fetch the next ad. A full-screen show passes the
 * gate, then the connection check, and ends either in this SDK or in the primary network through
 * RemoteValues::AdmobManager. RemoteValues::IsAdShowing is shared with the primary network's
 * handlers, so each path that raises it needs a callback that lowers it.
 */
#include "ads/AdsManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "ads/AdMobAds.h"
#include "ads/AdReporting.h"
#include "ads/AdmobEventListener.h"
#include "ads/InternetConnectivity.h"
#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "platform/ads/AdNetworkSdk.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

void AdsManager::Awake() {
    DontDestroyOnLoad(gameObject());
}

// Fetched anew on each call and not cached, so null is a normal answer while no network object
// exists.
AdNetworkSdk* AdsManager::Sdk() const {
    AdNetworks* n = AdNetworks::Find();
    return n ? n->Mediation() : nullptr;
}

// True only with RemoteValues present, start-up finished as Successfull and an SDK available.
// Because the last test is part of it, code that has seen true goes on to use Sdk() without a null
// check; keep that test if the condition changes.
bool AdsManager::Started() const {
    RemoteValues* rv = RemoteValues::Instance.get();
    return rv && rv->MaxMediationIsInitialized == InitializationProcess::Successfull && Sdk();
}

// Blocks showing while the review switch is on or the device isn't valid. Without RemoteValues
// nothing is gated. Loading doesn't ask this, so ads may be fetched while showing is blocked.
bool AdsManager::Gated() const {
    RemoteValues* rv = RemoteValues::Instance.get();
    return rv && (rv->ReviewBool || !rv->IsDeviceValid());
}

std::string AdsManager::ErrorCodeName(int code) {
    switch (code) {
        case -1:
            return "NotInitialized";
        case 204:
            return "NoFill";
        case 3:
            return "AdDisplayFailed";
        case -1001:
            return "NetworkTimeout";
        case -1009:
            return "NoNetwork";
        case -1002:
            return "InvalidResponse";
    }
    // Codes from 500 to 599 share one name: 503 gives "ServerError", while 600 gives
    // "Unspecified".
    return code >= 500 && code < 600 ? "ServerError" : "Unspecified";
}

// Moves the status to InProgress and leaves the decision to the SDK's callback. A missing network
// is thrown as an exception so that it ends in the same catch block as an error thrown by
// Initialize, and the status can't stay at InProgress on either path.
void AdsManager::InitializeMaxMediation() {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (rv) rv->MaxMediationIsInitialized = InitializationProcess::InProgress;
    try {
        AdNetworkSdk* sdk = Sdk();
        if (!sdk) throw std::runtime_error("no mediation network");
        sdk->Initialize(MaxSdkKey, [](const std::string& error) {
            // The callback may run after this method has returned, so it looks the instance up
            // again and doesn't capture the outer pointer. An empty error text means success.
            RemoteValues* rv = RemoteValues::Instance.get();
            if (!error.empty()) {
                Debug::LogError("MAX SDK start-up failed: " + error);
                if (rv) rv->MaxMediationIsInitialized = InitializationProcess::Failed;
                return;
            }
            if (rv) rv->MaxMediationIsInitialized = InitializationProcess::Successfull;
            Debug::Log("MAX SDK Initialized");
        });
    } catch (const std::exception& e) {
        if (rv) rv->MaxMediationIsInitialized = InitializationProcess::Failed;
        AdReporting::SendErrorsEvent(std::string("Error On MaxSdk.InitializeSdk: ") + e.what());
    }
}

void AdsManager::LoadInterstitial() {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!Started()) {
        // Marks the ad Failed at once, so that code waiting for a decided status can go on. No
        // retry is scheduled on this path; the caller has to load again after start-up has
        // succeeded.
        if (rv) rv->MaxIntersitialCallBack = AdCallBack::Failed;
        return;
    }
    // Callbacks capture this handle and not the raw pointer, and test it before they touch a
    // member, because an event can arrive long after this call.
    Ref<AdsManager> self(this);
    AdEvents ev;
    ev.loaded = [self] {
        if (!self) return;
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->MaxIntersitialCallBack = AdCallBack::Loaded;
        Debug::Log("Interstitial loaded");
        self->interstitialRetryAttempt = 0;
        AdReporting::AdEvent("Loaded", "Interstitial", "med", "");
    };
    ev.failedToLoad = [self](const AdError& e) {
        if (!self) return;
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->MaxIntersitialCallBack = AdCallBack::Failed;
        // Counted before the delay is computed, so failures in a row wait 2, 4, 8 and up to 64
        // seconds. The loaded callback sets the counter to 0, after which the next failure waits 2
        // seconds again.
        ++self->interstitialRetryAttempt;
        Debug::Log("Interstitial failed to load with error code: " + ErrorCodeName(e.code));
        self->Invoke("LoadInterstitial", AdmobEventListener::BackOff(self->interstitialRetryAttempt),
                     [s = self] {
                         if (s) s->LoadInterstitial();
                     });
        AdReporting::AdEvent("FailedShow", "Interstitial", "med", "");
    };
    ev.failedToShow = [](const AdError& e) {
        Debug::Log("Interstitial failed to display with error code: " + ErrorCodeName(e.code));
        // ShowInterstitialChecked raises the flag before the display is known to work, so a failed
        // display has to lower it here.
        RemoteValues::IsAdShowing = false;
        AdReporting::AdEvent("FailedShow", "Interstitial", "med", "");
    };
    ev.closed = [self] {
        Debug::Log("Interstitial dismissed");
        // None must be written before the reload. LoadInterstitial can set Failed before it
        // returns, when Started() is false, and a later None would wipe that out.
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->MaxIntersitialCallBack = AdCallBack::None;
        if (self) self->LoadInterstitial();
        RemoteValues::IsAdShowing = false;
        // The interstitial sets no opened callback, so its "Show" event is sent on dismissal. The
        // rewarded ad sends its own when it is displayed.
        AdReporting::AdEvent("Show", "Interstitial", "med", "");
    };
    // The unit id is copied into the callback, so a payment is reported under the id this load
    // used even if the member changes later.
    ev.paid = [unit = InterstitialAdUnitId](const AdValue& v, const AdFill& f) {
        Debug::Log("Interstitial revenue paid");
        AdReporting::PaidEvent("mediation", v, "Interstitial", f, unit);
    };
    Sdk()->Load(AdUnitFormat::Interstitial, InterstitialAdUnitId, std::move(ev));
}

// Follows the same pattern as LoadInterstitial, with its own status field and retry counter, so
// failures of one format don't lengthen the other's delay.
void AdsManager::LoadRewardedAd() {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!Started()) {
        if (rv) rv->MaxRewardedCallBack = AdCallBack::Failed;
        return;
    }
    Ref<AdsManager> self(this);
    AdEvents ev;
    ev.loaded = [self] {
        if (!self) return;
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->MaxRewardedCallBack = AdCallBack::Loaded;
        Debug::Log("Rewarded ad loaded");
        self->rewardedRetryAttempt = 0;
        AdReporting::AdEvent("Loaded", "RewardedVideo", "med", "");
    };
    ev.failedToLoad = [self](const AdError& e) {
        if (!self) return;
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->MaxRewardedCallBack = AdCallBack::Failed;
        ++self->rewardedRetryAttempt;
        Debug::Log("Rewarded ad failed to load with error code: " + ErrorCodeName(e.code));
        self->Invoke("LoadRewardedAd", AdmobEventListener::BackOff(self->rewardedRetryAttempt), [s = self] {
            if (s) s->LoadRewardedAd();
        });
        AdReporting::AdEvent("FailedShow", "RewardedVideo", "med", "");
    };
    ev.failedToShow = [](const AdError& e) {
        Debug::Log("Rewarded ad failed to display with error code: " + ErrorCodeName(e.code));
        RemoteValues::IsAdShowing = false;
        AdReporting::AdEvent("FailedShow", "RewardedVideo", "med", "");
    };
    ev.opened = [] {
        Debug::Log("Rewarded ad displayed");
        AdReporting::AdEvent("Show", "RewardedVideo", "med", "");
    };
    ev.clicked = [] { Debug::Log("Rewarded ad clicked"); };
    ev.rewarded = [](const AdReward&) {
        Debug::Log("Rewarded ad received reward");
        // Lowered here as well as in closed, so the flag is cleared whichever of the two events
        // comes first.
        RemoteValues::IsAdShowing = false;
        if (OnRewardedComplete::instance) OnRewardedComplete::instance->GiveReward();
        AdReporting::AdEvent("RewardReceived", "RewardedVideo", "med", "");
    };
    ev.closed = [self] {
        Debug::Log("Rewarded ad dismissed");
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->MaxRewardedCallBack = AdCallBack::None;
        // As with the interstitial, the reload comes after the status is cleared, because it may
        // set Failed straight away.
        if (self) self->LoadRewardedAd();
        RemoteValues::IsAdShowing = false;
    };
    ev.paid = [unit = RewardedAdUnitId](const AdValue& v, const AdFill& f) {
        Debug::Log("Rewarded ad revenue paid");
        AdReporting::PaidEvent("mediation", v, "Rewarded", f, unit);
    };
    Sdk()->Load(AdUnitFormat::Rewarded, RewardedAdUnitId, std::move(ev));
}

// Readiness isn't tested here but in ShowInterstitialChecked, once the connection result is known,
// since the ad's state may change in between. Without an InternetConnectivity instance the
// connection counts as good.
void AdsManager::ShowInterstitial() {
    if (Gated()) return;
    if (InternetConnectivity* check = InternetConnectivity::_instance.get()) {
        Ref<AdsManager> self(this);
        // While a check runs the request is dropped.
        check->CheckInternetConnection([self](bool ok, const Ping&) {
            if (self) self->ShowInterstitialChecked(ok);
        });
    } else {
        ShowInterstitialChecked(true);
    }
}

void AdsManager::ShowInterstitialChecked(bool underThreshold) {
    AdNetworkSdk* sdk = Sdk();
    const bool ready = sdk && Started() && sdk->IsReady(InterstitialAdUnitId);
    Debug::Log(std::string("In Show Interstital: ") + (ready ? "True" : "False"));
    // Sent for each checked request, ready or not; "Impression" follows only when this network is
    // asked to show the ad.
    AdReporting::SendAdsEvent("mediation", "Call");
    // Both conditions are needed: a loaded ad on a slow connection still goes to the primary
    // network.
    if (ready && underThreshold) {
        // Raised before Show. If failedToShow ran during that call, raising the flag afterwards
        // would leave it set with no ad on screen.
        RemoteValues::IsAdShowing = true;
        sdk->Show(InterstitialAdUnitId);
        AdReporting::SendAdsEvent("mediation", "Impression");
        return;
    }
    Debug::Log("In Show Interstital is not ready call admob");
    if (RemoteValues::Instance && RemoteValues::Instance->AdmobManager)
        RemoteValues::Instance->AdmobManager->ShowInterstitial();
}

void AdsManager::ShowRewardedAd() {
    if (Gated()) return;
    if (InternetConnectivity* check = InternetConnectivity::_instance.get()) {
        Ref<AdsManager> self(this);
        check->CheckInternetConnection([self](bool ok, const Ping&) {
            if (self) self->ShowRewardedChecked(ok);
        });
    } else {
        ShowRewardedChecked(true);
    }
}

void AdsManager::ShowRewardedChecked(bool underThreshold) {
    const bool ready = IsVideoLoaded();
    Debug::Log(std::string("In Show Rewarded Ad Mediation: ") + (ready ? "True" : "False"));
    if (ready && underThreshold) {
        RemoteValues::IsAdShowing = true;
        // IsVideoLoaded has already found an SDK, hence no null check. VideoShown is called only
        // when Show returns true.
        if (Sdk()->Show(RewardedAdUnitId) && OnRewardedComplete::instance)
            OnRewardedComplete::instance->VideoShown();
        return;
    }
    Debug::Log("In Show Rewarded Ad Call Admob Video");
    if (RemoteValues::Instance && RemoteValues::Instance->AdmobManager)
        RemoteValues::Instance->AdmobManager->ShowRewardBasedVideo();
}

bool AdsManager::IsVideoLoaded() const {
    AdNetworkSdk* sdk = Sdk();
    return sdk && Started() && sdk->IsReady(RewardedAdUnitId);
}

void AdsManager::InitializeBannerAds() {
    InitializeBanner(false);
}

void AdsManager::InitializeMRecAds() {
    InitializeBanner(true);
}

// Serves both banner sizes. With start-up complete it loads the banner and marks it as made;
// otherwise it sets the status to Failed, so the step still counts as decided. Without
// RemoteValues it writes no status. All three paths end in the matching hide call.
void AdsManager::InitializeBanner(bool square) {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (rv && Started()) {
        AdEvents ev;
        ev.loaded = [square] {
            Debug::Log(square ? "MRec ad loaded" : "Banner ad loaded");
            if (RemoteValues* rv = RemoteValues::Instance.get())
                (square ? rv->SquareBannerCallBack : rv->BannerCallBack) = AdCallBack::Loaded;
        };
        ev.failedToLoad = [square](const AdError& e) {
            Debug::Log(std::string(square ? "MRec ad failed to load with error code: "
                                          : "Banner ad failed to load with error code: ") +
                       ErrorCodeName(e.code));
            if (RemoteValues* rv = RemoteValues::Instance.get())
                (square ? rv->SquareBannerCallBack : rv->BannerCallBack) = AdCallBack::Failed;
        };
        ev.clicked = [square] { Debug::Log(square ? "MRec ad clicked" : "Banner ad clicked"); };
        // A reference captured by copy is stored as a string of its own, so the payment callback
        // doesn't depend on the member staying unchanged.
        const std::string& paidUnit = square ? MRecAdUnitId : BannerAdUnitId;
        ev.paid = [square, paidUnit](const AdValue& v, const AdFill& f) {
            Debug::Log(square ? "MRec ad revenue paid" : "Banner ad revenue paid");
            AdReporting::PaidEvent("mediation", v, square ? "SqaureBanner" : "Banner", f, paidUnit);
        };
        const std::string& unit = square ? MRecAdUnitId : BannerAdUnitId;
        Sdk()->Load(square ? AdUnitFormat::SquareBanner : AdUnitFormat::Banner, unit, std::move(ev));
        // Only a starting place: the square banner at the bottom, the simple one at the top.
        // ShowSquareBanner and ShowBanner set the position again.
        Sdk()->SetBannerPosition(unit, square ? AdScreenPosition::Bottom : AdScreenPosition::Top);
        (square ? mrecMade_ : bannerMade_) = true;
    } else if (rv) {
        (square ? rv->SquareBannerCallBack : rv->BannerCallBack) = AdCallBack::Failed;
    }
    // A show call made before the banner existed has already raised its flag. Hiding lowers it
    // again; otherwise the next show call would return early and the new banner would stay
    // unaffected by it.
    if (square)
        HideSquareBanner();
    else
        HideBanner();
}

void AdsManager::ShowBanner(AdScreenPosition position) {
    // A call while the banner counts as showing is ignored, position included, so moving it takes
    // a HideBanner first. The flag is raised below even if no banner has been made yet.
    if (Gated() || SimpleBannerIsShowing) return;
    SimpleBannerIsShowing = true;
    if (AdNetworkSdk* sdk = Sdk(); sdk && bannerMade_) {
        sdk->SetBannerVisible(BannerAdUnitId, true);
        sdk->SetBannerPosition(BannerAdUnitId, position);
    }
    Debug::Log(std::string("Mediation Banner Position: ") +
               (position == AdScreenPosition::Top ? "TopCenter" : "BottomCenter"));
}

// Has no gate, so a banner that is already visible can still be hidden after the review switch
// goes on.
void AdsManager::HideBanner() {
    if (!SimpleBannerIsShowing) return;
    SimpleBannerIsShowing = false;
    if (AdNetworkSdk* sdk = Sdk(); sdk && bannerMade_) sdk->SetBannerVisible(BannerAdUnitId, false);
}

// Keeps its own flag and its own made marker, so the two banner sizes can be shown and hidden
// independently.
void AdsManager::ShowSquareBanner(AdScreenPosition position) {
    if (Gated() || SqaureBannerIsShowing) return;
    SqaureBannerIsShowing = true;
    if (AdNetworkSdk* sdk = Sdk(); sdk && mrecMade_) {
        sdk->SetBannerVisible(MRecAdUnitId, true);
        sdk->SetBannerPosition(MRecAdUnitId, position);
    }
    Debug::Log(std::string("Mediation SqaureBanner Position: ") +
               (position == AdScreenPosition::Top ? "TopCenter" : "BottomCenter"));
}

void AdsManager::HideSquareBanner() {
    if (!SqaureBannerIsShowing) return;
    SqaureBannerIsShowing = false;
    if (AdNetworkSdk* sdk = Sdk(); sdk && mrecMade_) sdk->SetBannerVisible(MRecAdUnitId, false);
}

void AdsManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["interstitialRetryAttempt"] = interstitialRetryAttempt;
    out["rewardedRetryAttempt"] = rewardedRetryAttempt;
    out["SimpleBannerIsShowing"] = SimpleBannerIsShowing;
    out["SqaureBannerIsShowing"] = SqaureBannerIsShowing;
}

}  // namespace ls
