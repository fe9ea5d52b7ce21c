/*
 * Starts the primary ad network, loads its ads and shows or hides them. InitializeAdmob has to
 * succeed before the request methods do anything; they go through RequestTier, which records the
 * unit in use and wires the network's events to AdmobEventListener. The app-open ad keeps its own
 * flags and load time, reloads itself after closing, and is offered when the app returns to the
 * foreground. Showing is subject to Gated, while loading is subject to Ready. RemoteValues carries
 * the state shared with other ad code: the start-up result and IsAdShowing.
 */
#include "ads/AdMobAds.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "ads/AdReporting.h"
#include "ads/AdmobEventListener.h"
#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "platform/ads/AdNetworkSdk.h"
#include "platform/ads/AdNetworks.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/replay/Outside.h"

namespace ls {

using Kind = AdmobEventListener::Kind;

void AdMobAds::Awake() {}

void AdMobAds::OnDestroy() {
    // An id of 0 means no listener was registered, which is the case until the network has started
    // successfully.
    if (foregroundListener_) Application::RemoveForegroundListener(foregroundListener_);
    foregroundListener_ = 0;
}

AdNetworkSdk* AdMobAds::Sdk() const {
    AdNetworks* n = AdNetworks::Find();
    return n ? n->Primary() : nullptr;
}

// Loading needs a finished start-up as well as a present SDK, so requests made while start-up is
// in progress or after it failed are dropped, not queued.
bool AdMobAds::Ready() const {
    RemoteValues* rv = RemoteValues::Instance.get();
    return rv && rv->AdmobIsInitialized == InitializationProcess::Successfull && Sdk();
}

// Blocks showing, not loading or hiding. Without a RemoteValues instance nothing is gated.
bool AdMobAds::Gated() const {
    RemoteValues* rv = RemoteValues::Instance.get();
    return rv && (rv->ReviewBool || !rv->IsDeviceValid());
}

void AdMobAds::InitializeAdmob() {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (rv) rv->AdmobIsInitialized = InitializationProcess::InProgress;
    // The test units overwrite the fields themselves, so this must come before the first load, and
    // the configured ids are no longer held here afterwards.
    if (UseTestAds) {
        for (std::string* u : {&HighAdmobBannerId, &MediumAdmobBannerId, &LowAdmobBannerId,
                               &HighAdmobSquareBannerId, &MediumAdmobSquareBannerId, &LowAdmobSquareBannerId})
            *u = TestBannerId;
        for (std::string* u : {&HighAdmobInterstitialId, &MediumAdmobInterstitialId, &LowAdmobInterstitialId})
            *u = TestInterstitialId;
        for (std::string* u : {&HighAdmobRewardedId, &MediumAdmobRewardedId, &LowAdmobRewardedId})
            *u = TestRewardedId;
        AdmobAppOpenId = TestAppOpenId;
    }
    try {
        AdNetworkSdk* sdk = Sdk();
        // Thrown so that a missing network ends in the same catch as a failing Initialize: status
        // Failed and an error report.
        if (!sdk) throw std::runtime_error("no primary ad network");
        Ref<AdMobAds> self(this);
        sdk->Initialize("", [self](const std::string& error) {
            // Looked up afresh because the callback may run later, when the instance seen at the
            // start of InitializeAdmob may be gone.
            RemoteValues* rv = RemoteValues::Instance.get();
            // An empty error text means success.
            if (!error.empty()) {
                Debug::LogError("Admob start-up failed: " + error);
                if (rv) rv->AdmobIsInitialized = InitializationProcess::Failed;
                return;
            }
            if (rv) rv->AdmobIsInitialized = InitializationProcess::Successfull;
            // The foreground rule holds from the network's start on.
            if (self && self->foregroundListener_ == 0)
                self->foregroundListener_ = Application::AddForegroundListener([self](bool foreground) {
                    if (self) self->OnAppStateChanged(foreground);
                });
        });
    } catch (const std::exception& e) {
        if (rv) rv->AdmobIsInitialized = InitializationProcess::Failed;
        AdReporting::SendErrorsEvent(std::string("Error On MobileAds.Initialize: ") + e.what());
    }
}

void AdMobAds::RequestBanners() {
    if (Ready()) RequestTier(static_cast<int>(Kind::Banner), 0);
}
void AdMobAds::RequestSqaureBanners() {
    if (Ready()) RequestTier(static_cast<int>(Kind::SquareBanner), 0);
}
void AdMobAds::RequestInterstitial() {
    if (Ready()) RequestTier(static_cast<int>(Kind::Interstitial), 0);
}
void AdMobAds::RequestRewardBasedVideo() {
    if (Ready()) RequestTier(static_cast<int>(Kind::Rewarded), 0);
}

// Loads one unit of a kind, replacing what that kind held before. The kind travels as an int
// because the header only forward-declares AdmobEventListener, so its nested Kind cannot be named
// there.
void AdMobAds::RequestTier(int kindNumber, int tier) {
    AdNetworkSdk* sdk = Sdk();
    if (!sdk) return;
    const Kind kind = static_cast<Kind>(kindNumber);
    // Listed in the order they are tried, with tier as the index: for interstitials tier 1 is
    // therefore the Low unit and tier 2 the Medium one.
    const std::string* units[3] = {};
    // Points at the member that remembers the unit, so writing through it below updates what the
    // show and hide methods use.
    std::string* current = nullptr;
    AdUnitFormat format = AdUnitFormat::Banner;
    switch (kind) {
        case Kind::Banner:
            units[0] = &HighAdmobBannerId, units[1] = &MediumAdmobBannerId, units[2] = &LowAdmobBannerId;
            current = &bannerView;
            break;
        case Kind::SquareBanner:
            units[0] = &HighAdmobSquareBannerId, units[1] = &MediumAdmobSquareBannerId;
            units[2] = &LowAdmobSquareBannerId;
            current = &sqaurebannerView;
            format = AdUnitFormat::SquareBanner;
            break;
        case Kind::Interstitial:
            // The interstitial alone goes high, low, medium.
            units[0] = &HighAdmobInterstitialId, units[1] = &LowAdmobInterstitialId;
            units[2] = &MediumAdmobInterstitialId;
            current = &interstitial;
            format = AdUnitFormat::Interstitial;
            break;
        case Kind::Rewarded:
            units[0] = &HighAdmobRewardedId, units[1] = &MediumAdmobRewardedId,
            units[2] = &LowAdmobRewardedId;
            current = &rewardBasedVideo;
            format = AdUnitFormat::Rewarded;
            break;
    }
    // Checked before anything is destroyed, so a tier past the last one leaves the present ad
    // untouched.
    if (tier < 0 || tier > 2) return;
    if (kind == Kind::Banner || kind == Kind::SquareBanner) {
        const bool simple = kind == Kind::Banner;
        // The old banner has to go before its unit name is overwritten, since that name is the
        // only handle to it here. Its showing flag drops too, as the replacement starts hidden;
        // otherwise ShowBanner or ShowSquareBanner would return early and the new banner would
        // stay invisible.
        if (!current->empty()) {
            sdk->Destroy(*current);
            current->clear();
            Debug::Log(simple ? "Banner Work:- SimpleBanner Destroyed"
                              : "Banner Work:- SqaureBanner Destroyed");
        }
        (simple ? SimpleBannerIsShowing : SqaureBannerIsShowing) = false;
        if (tier == 0)
            Debug::Log(simple ? "Banner Work:- Making New SimpleBanner "
                              : "Banner Work:- Making New SquareBanner ");
    } else if (kind == Kind::Interstitial && !current->empty()) {
        sdk->Destroy(*current);
        current->clear();
    }
    *current = *units[tier];
    // The callbacks keep this copy, so admobEventListener must be set before the request; a
    // listener assigned later would not receive this load's events.
    Ref<AdmobEventListener> l = admobEventListener;
    AdEvents ev;
    ev.loaded = [l, kind] {
        if (l) l->HandleLoaded(kind);
    };
    // The tier goes along so that the listener knows which step failed and can ask for the next
    // one.
    ev.failedToLoad = [l, kind, tier](const AdError& e) {
        if (l) l->HandleFailedToLoad(kind, tier, e);
    };
    ev.opened = [l, kind] {
        if (l) l->HandleOpened(kind);
    };
    ev.closed = [l, kind] {
        if (l) l->HandleClosed(kind);
    };
    ev.paid = [l, kind](const AdValue& v, const AdFill&) {
        if (l) l->HandlePaid(kind, v);
    };
    // Only the rewarded format gets a reward callback; the other kinds leave it unset.
    if (kind == Kind::Rewarded)
        ev.rewarded = [l](const AdReward& r) {
            if (l) l->HandleRewarded(r);
        };
    sdk->Load(format, *current, std::move(ev));
    if (kind == Kind::Banner || kind == Kind::SquareBanner) {
        // Made at the bottom (the square one at the top) and hidden until RemoteValues shows it.
        sdk->SetBannerPosition(*current,
                               kind == Kind::Banner ? AdScreenPosition::Bottom : AdScreenPosition::Top);
        sdk->SetBannerVisible(*current, false);
    }
}

void AdMobAds::ShowInterstitial() {
    if (Gated()) return;
    Debug::Log("In Show Interstital Call to interstitial from admob");
    // Reported before the readiness check, so "Call" also counts requests that find no ad to show.
    AdReporting::SendAdsEvent("admob", "Call");
    AdNetworkSdk* sdk = Sdk();
    if (!sdk || interstitial.empty()) return;
    if (!sdk->IsReady(interstitial)) {
        Debug::Log("In Show Interstital Call to interstitial from admob is not ready");
        return;
    }
    // Set before Show, because the full-screen ad can send the app to the background and back, and
    // OnAppStateChanged must then see the flag and hold back the app-open ad.
    RemoteValues::IsAdShowing = true;
    sdk->Show(interstitial);
    AdReporting::SendAdsEvent("admob", "Impression");
}

void AdMobAds::ShowRewardBasedVideo() {
    if (Gated()) return;
    Debug::Log("In Show Rewarded Ad Call Admob Show");
    AdNetworkSdk* sdk = Sdk();
    if (!sdk || rewardBasedVideo.empty()) return;
    if (!sdk->IsReady(rewardBasedVideo)) {
        Debug::Log("In Show Rewarded Ad Call Admob is not ready");
        return;
    }
    RemoteValues::IsAdShowing = true;
    // VideoShown is signalled only when the network accepts the show.
    if (sdk->Show(rewardBasedVideo) && OnRewardedComplete::instance)
        OnRewardedComplete::instance->VideoShown();
}

// Looks at the network alone: it can be true while Gated still keeps ShowRewardBasedVideo from
// showing anything.
bool AdMobAds::IsVideoLoaded() const {
    AdNetworkSdk* sdk = Sdk();
    return sdk && !rewardBasedVideo.empty() && sdk->IsReady(rewardBasedVideo);
}

void AdMobAds::ShowBanner(AdScreenPosition position) {
    // A banner already showing is left as it is, even if another position is asked for; to move
    // it, hide it first.
    if (Gated() || bannerView.empty() || SimpleBannerIsShowing) return;
    try {
        // The flag is static, so it is shared by all instances of the component.
        SimpleBannerIsShowing = true;
        if (AdNetworkSdk* sdk = Sdk()) {
            sdk->SetBannerPosition(bannerView, position);
            sdk->SetBannerVisible(bannerView, true);
        }
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On ShowBanner: ") + e.what());
    }
    Debug::Log("Banner Simple Show");
}

// Only makes the banner invisible. bannerView keeps its unit, so ShowBanner can bring it back
// without a new load.
void AdMobAds::HideBanner() {
    if (bannerView.empty() || !SimpleBannerIsShowing) return;
    try {
        SimpleBannerIsShowing = false;
        if (AdNetworkSdk* sdk = Sdk()) sdk->SetBannerVisible(bannerView, false);
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On HideBanner: ") + e.what());
    }
    Debug::Log("Banner Simple Hide");
}

// Works like ShowBanner but with its own flag and unit, so both banners can be visible at once.
void AdMobAds::ShowSquareBanner(AdScreenPosition position) {
    if (Gated() || sqaurebannerView.empty() || SqaureBannerIsShowing) return;
    try {
        SqaureBannerIsShowing = true;
        if (AdNetworkSdk* sdk = Sdk()) {
            sdk->SetBannerPosition(sqaurebannerView, position);
            sdk->SetBannerVisible(sqaurebannerView, true);
        }
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On ShowSquareBanner: ") + e.what());
    }
    Debug::Log("Banner Sqaure Show");
}

// Keeps the loaded square banner, as HideBanner does for the simple one.
void AdMobAds::HideSquareBanner() {
    if (sqaurebannerView.empty() || !SqaureBannerIsShowing) return;
    try {
        SqaureBannerIsShowing = false;
        if (AdNetworkSdk* sdk = Sdk()) sdk->SetBannerVisible(sqaurebannerView, false);
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On HideSquareBanner: ") + e.what());
    }
    Debug::Log("Banner Sqaure Hide");
}

// ---------------------------------------------------------------- app-open ad

void AdMobAds::LoadOpenAd() {
    // Ready also guarantees that Sdk() is not null, which the Load call at the end relies on.
    if (!Ready()) return;
    Ref<AdMobAds> self(this);
    AdEvents ev;
    ev.loaded = [self] {
        if (!self) return;
        Debug::Log("Open ad Loading");
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->AppOpenCallBack = AdCallBack::Loaded;
        self->request_appOpenAd = true;
        // The ad's lifetime runs from here, not from the request.
        self->loadTime = Outside::Seconds();
    };
    ev.failedToLoad = [self](const AdError& e) {
        if (!self) return;
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->AppOpenCallBack = AdCallBack::Failed;
        int attempt = 1;
        // The count lives on the listener and grows with each failure, feeding BackOff to get the
        // wait before the next try. Without a listener the attempt stays at 1.
        if (AdmobEventListener* l = self->admobEventListener.get()) attempt = ++l->appopenRetryAttempt;
        self->Invoke("LoadOpenAd", AdmobEventListener::BackOff(attempt), [s = self] {
            if (s) s->LoadOpenAd();
        });
        Debug::Log("Failed to load the ad due to :  " + e.message);
    };
    ev.opened = [self] {
        if (!self) return;
        Debug::Log("Displayed app open ad");
        // Set by the network's event, not by ShowOpenAd, so it tells that the ad really appeared.
        self->isShowingAd = true;
    };
    ev.closed = [self] {
        if (!self) return;
        if (RemoteValues* rv = RemoteValues::Instance.get()) rv->AppOpenCallBack = AdCallBack::None;
        Debug::Log("Closed app open ad");
        // Cleared before the reload, so the ad just shown does not count as available while the
        // next one loads.
        self->request_appOpenAd = false;
        self->isShowingAd = false;
        self->LoadOpenAd();
    };
    ev.failedToShow = [self](const AdError& e) {
        if (!self) return;
        Debug::Log("Failed to present the ad (reason: " + e.message + ")");
        self->request_appOpenAd = false;
    };
    ev.paid = [](const AdValue& v, const AdFill&) {
        Debug::Log("Received paid event. (currency: " + v.currencyCode +
                   ", value: " + std::to_string(v.valueMicros));
        AdReporting::PaidEvent("admob", v, "AppOpen");
    };
    Sdk()->Load(AdUnitFormat::AppOpen, AdmobAppOpenId, std::move(ev));
}

// Availability ends by age as well as by use. The four hours convert to 14400 seconds, so an ad
// loaded at second 100 is available until just before second 14500.
bool AdMobAds::IsAppOpenAvailable() const {
    return request_appOpenAd &&
           Outside::Seconds() - loadTime < std::chrono::duration<double>(kAppOpenLife).count();
}

void AdMobAds::ShowOpenAd() {
    if (Gated()) return;
    if (!IsAppOpenAvailable() || isShowingAd) {
        Debug::Log("Open ad not available");
        return;
    }
    try {
        Debug::Log("Open ad shown");
        AdNetworkSdk* sdk = Sdk();
        // Sends a missing network to the catch below, so it is reported like a failing Show.
        if (!sdk) throw std::runtime_error("no primary ad network");
        sdk->Show(AdmobAppOpenId);
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On ShowOpenAd: ") + e.what());
    }
}

void AdMobAds::OnAppStateChanged(bool foreground) {
    // Only once the network has started is the rule in force.
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!rv || rv->AdmobIsInitialized != InitializationProcess::Successfull) return;
    Debug::Log(std::string("App State is ") + (foreground ? "Foreground" : "Background") +
               " IsAdShowing: " + (RemoteValues::IsAdShowing ? "True" : "False"));
    // Coming back from an interstitial or rewarded video can also count as a return to the
    // foreground; the flag keeps a second ad from following the first.
    if (foreground && !RemoteValues::IsAdShowing) ShowOpenAd();
}

void AdMobAds::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SimpleBannerIsShowing"] = SimpleBannerIsShowing;
    out["SqaureBannerIsShowing"] = SqaureBannerIsShowing;
    out["UseTestAds"] = UseTestAds;
    // Banners appear as present or not, without their unit ids.
    out["HasBanner"] = !bannerView.empty();
    out["HasSquareBanner"] = !sqaurebannerView.empty();
    out["isShowingAd"] = isShowingAd;
}

}  // namespace ls
