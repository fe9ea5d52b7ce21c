/*
 * Runs the ad start-up, holds the switches that remote configuration sets, and picks the ad
 * network for loading and showing ads. StartMediationPlugin starts two coroutines:
 * InitializeAllSDKs brings the services up one after another and then starts the ad loading, while
 * StartGame signs the player in and fetches the switches. Progress travels through shared status
 * fields, which the coroutines poll until they are decided. The ad managers and the service
 * backend may be missing, so they are tested before use. Further methods build the no-connection
 * dialog and report the state as text or JSON.
 */
#include "ads/RemoteValues.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "ads/AB_testing_Script.h"
#include "ads/AdMobAds.h"
#include "ads/AdReporting.h"
#include "ads/AdsManager.h"
#include "ads/AdsScript.h"
#include "ads/InternetConnectivity.h"
#include "ads/PlayerIdentity.h"
#include "ads/StartupServices.h"
#include "ads/SystemToast.h"
#include "platform/app/Application.h"
#include "platform/app/NetworkSettings.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/replay/Outside.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace ls {

void RemoteValues::Awake() {
    DontDestroyOnLoad(gameObject());
}

void RemoteValues::Start() {}

// ---------------------------------------------------------------- start-up

void RemoteValues::StartMediationPlugin() {
    if (started_) return;  // the networks start at most once per run
    started_ = true;
    // The two routines run side by side. InitializeAllSDKs waits a second before its first step,
    // which gives StartGame's fetch a head start on DeviceCheck and the ping threshold, both of
    // which the start-up reads later.
    StartCoroutine(InitializeAllSDKs());
    StartCoroutine(StartGame());
}

// With DeviceCheck on, a memory size of 1024 is refused and 1025 passes; with it off, every device
// passes. The ad steps ask when they run, so a fetched deviceCheck value counts only if it has
// arrived by then.
bool RemoteValues::IsDeviceValid() const {
    return !(DeviceCheck && SystemInfo::systemMemorySize() <= 1024);
}

namespace {
// How long a request to a server may keep the remote-values routine waiting is bounded on the wall
// clock: a headless run's fixed-step clock races ahead of any answer.
double WallSeconds() {
    return Outside::Seconds();
}

// A headless run's frames take no time at all, so a service that answers in a millisecond would seem
// to take seconds of game time. While the start-up waits for a service, each such frame lasts a little.
void PaceHeadlessWait() {
    if (Application::isHeadless()) Outside::Sleep(std::chrono::milliseconds(2));
}
}  // namespace

// Waits until the status is decided or StartupStepTimeout has passed, and then turns an undecided
// status into Failed, so one silent service cannot hold up the steps after it. The status is
// polled through a pointer and has to outlive the wait; the callers here pass members of this
// component.
Routine RemoteValues::WaitStep(InitializationProcess* status, std::string operation) {
    // Unscaled time, so a paused game does not stretch the bound.
    const double deadline = Time::unscaledTime() + StartupStepTimeout;
    co_await WaitUntil([status, deadline] {
        if (Decided(*status) || Time::unscaledTime() >= deadline) return true;
        PaceHeadlessWait();
        return false;
    });
    if (!Decided(*status)) {
        *status = InitializationProcess::Failed;
        AdReporting::SendErrorsEvent("Error On " + operation + ": no answer within " +
                                     std::to_string(static_cast<int>(StartupStepTimeout)) + " s");
    }
}

// A failed step is recorded in its own status field and does not end the routine. Exceptions from
// the two service calls are caught on the spot, since one that left the coroutine would skip the
// ad loading and the final flags. AllSDKInitialized therefore ends as Successfull even when single
// steps have failed.
Routine RemoteValues::InitializeAllSDKs() {
    co_await WaitForSeconds(1.0f);
    AllSDKInitialized = InitializationProcess::InProgress;

    GameAnalyticsInitialization = InitializationProcess::InProgress;
    try {
        if (!Services) throw std::runtime_error("no progression analytics service");
        Services->InitializeProgressionAnalytics();
        GameAnalyticsInitialization = InitializationProcess::Successfull;
    } catch (const std::exception& e) {
        GameAnalyticsInitialization = InitializationProcess::Failed;
        AdReporting::SendErrorsEvent(std::string("Error On GameAnalytics.Initialize: ") + e.what());
    }
    co_await WaitStep(&GameAnalyticsInitialization, "GameAnalytics.Initialize");

    // A missing backend cannot report, so its step fails at once instead of waiting out the bound.
    if (Services) {
        try {
            // Returning from this call is not yet success: nothing here sets FirebaseInitialized
            // to Successfull, so the wait below depends on the backend, which was handed this
            // component, to report.
            Services->ConfigFireBase(*this);
        } catch (const std::exception& e) {
            FirebaseInitialized = InitializationProcess::Failed;
            AdReporting::SendErrorsEvent(std::string("Error On ConfigFireBase: ") + e.what());
        }
    } else {
        FirebaseInitialized = InitializationProcess::Failed;
    }
    co_await WaitStep(&FirebaseInitialized, "ConfigFireBase");

    if (!IsDeviceValid() || !AdmobManager)
        AdmobIsInitialized = InitializationProcess::Failed;
    else
        AdmobManager->InitializeAdmob();
    co_await WaitStep(&AdmobIsInitialized, "MobileAds.Initialize");

    if (!IsDeviceValid()) {
        MaxMediationIsInitialized = InitializationProcess::Failed;
    } else if (InternetConnectivity::_instance) {
        // Mediation starts only after a connection check, whose callback comes later, hence the
        // Ref in case this component is gone by then. The checker ignores a call while another
        // check runs and drops its callback; the status then stays undecided until WaitStep fails
        // it at the bound.
        Ref<RemoteValues> self(this);
        InternetConnectivity::_instance->CheckInternetConnection([self](bool ok, const Ping&) {
            if (self) self->InitializeAppLovin(ok);
        });
    } else if (AdManager) {
        AdManager->InitializeMaxMediation();
    } else {
        MaxMediationIsInitialized = InitializationProcess::Failed;
    }
    co_await WaitStep(&MaxMediationIsInitialized, "MaxSdk.InitializeSdk");

    // Not awaited: loading goes on in the background while the remote values are fetched, and the
    // start-up can finish before the last ad is in.
    StartCoroutine(StartLoadingAds());
    // Set before the routine starts, because GAConfigValues retries only while this status is
    // InProgress. When WaitStep gives up and marks it Failed, that also ends the retries.
    GAValues = InitializationProcess::InProgress;
    StartCoroutine(GAConfigValues());
    co_await WaitStep(&GAValues, "GameAnalytics.RemoteConfigs");

    AllSDKInitialized = InitializationProcess::Successfull;
    StartCheckingInternetConnection = true;
    Debug::Log("SDk Status: " + SDkStatus());
}

// The flag is the checker's verdict: connected within its time limit and with a round trip below
// ping. With ping at 120, a connect of 119 ms starts the mediation and one of 120 ms marks it
// Failed.
void RemoteValues::InitializeAppLovin(bool underThreshold) {
    if (AdManager && underThreshold)
        AdManager->InitializeMaxMediation();
    else
        MaxMediationIsInitialized = InitializationProcess::Failed;
}

// A failed sign-in, or no service at all, is only logged: the fetch still runs, because it is what
// applies the switches. Nothing is awaited here; the co_return is what makes this function a
// coroutine.
Routine RemoteValues::StartGame() {
    try {
        if (!Services) throw std::runtime_error("no remote-configuration service");
        Services->SignIn(PlayerIdentity::Get(Application::persistentDataPath()));
    } catch (const std::exception& e) {
        Debug::Log(std::string("Exception Occured: ") + e.what());
    }
    FetchRemoteConfiguration();
    co_return;
}

void RemoteValues::FetchRemoteConfiguration() {
    if (!Services) {
        // Nothing to ask: the switches take the service's defaults, as after a failed fetch.
        ApplyRemoteSettings(nlohmann::json::object());
        return;
    }
    Ref<RemoteValues> self(this);
    Services->FetchAppConfig([self](const nlohmann::json& config) {
        if (self) self->ApplyRemoteSettings(config);
    });
}

namespace {
// Accepts a switch as a JSON boolean, as a number (anything but 0 is true) or as one of six exact
// texts. Other values, such as "TRUE", "yes" or null, count as absent, as does a config that is
// not an object.
bool BoolOr(const nlohmann::json& c, const char* key, bool absent) {
    if (!c.is_object() || !c.contains(key)) return absent;
    const auto& v = c[key];
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "true" || s == "True" || s == "1") return true;
        if (s == "false" || s == "False" || s == "0") return false;
    }
    return absent;
}
// A number that does not fit an int counts as absent; casting it would be undefined.
int IntOr(const nlohmann::json& c, const char* key, int absent) {
    if (!c.is_object() || !c.contains(key)) return absent;
    const auto& v = c[key];
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values have to be taken first, since the JSON library counts them as integers too.
    // Read as int64_t, 18446744073709551615 would become -1 and pass the range test; here it
    // exceeds the int maximum and gives the default.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(hi) ? static_cast<int>(u) : absent;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        return i >= lo && i <= hi ? static_cast<int>(i) : absent;
    }
    if (v.is_number()) {
        const double d = v.get<double>();
        // The cast cuts off the fraction, so the open bounds reach one past each limit:
        // 2147483647.9 still becomes 2147483647, while 2147483648.0 is refused. NaN fails both
        // comparisons and counts as absent.
        return d > lo - 1.0 && d < hi + 1.0 ? static_cast<int>(d) : absent;
    }
    return absent;
}
}  // namespace

// Each call sets the switches afresh: a key that is missing or unusable goes back to its default
// instead of keeping an earlier value. An empty object thus gives the plain defaults, with
// DeviceCheck on and MediationBanners off.
void RemoteValues::ApplyRemoteSettings(const nlohmann::json& config) {
    Banner = BoolOr(config, "bannerAds", true);
    SquareBanner = BoolOr(config, "squareBannerAds", true);
    DeviceCheck = BoolOr(config, "deviceCheck", true);
    ReviewBool = BoolOr(config, "reviewbool", false);
    MediationBanners = BoolOr(config, "medbanners", false);
    InternetDialogue = BoolOr(config, "internetdialogue", true);
    // The checker reads ping when a check finishes, so a threshold that arrives during a check
    // already applies to it. Without the key it becomes 120, replacing the 130 the checker starts
    // with.
    if (InternetConnectivity::_instance)
        InternetConnectivity::_instance->ping = IntOr(config, "pingThresholdForMed", 120);
    RemoteSettingsApplied = true;
}

// Asks for the remote values until they are ready or the tries run out. GAConfigValuesCallCounter
// drops by one after each pass that was not ready: from 3 it goes to 2 and then 1, with a
// one-second wait after each, and the third miss brings it to 0 and ends in Failed.
Routine RemoteValues::GAConfigValues() {
    for (;;) {
        bool ready = false;
        bool asked = false;
        try {
            if (Services) {
                Services->RequestRemoteConfigsUpdate();
                asked = true;
            }
        } catch (const std::exception& e) {
            AdReporting::SendErrorsEvent(std::string("Error On GameAnalytics.RemoteConfigs: ") + e.what());
        }
        if (asked) {
            // The update is asked of a server: its answer (or its timeout) comes before the question. Only
            // trivially copied captures here: the routine's frame owns nothing that a wait could copy.
            StartupServices* services = Services.get();
            const double deadline = WallSeconds() + StartupStepTimeout;
            co_await WaitUntil([services, deadline] {
                return !services->IsRemoteConfigsPending() || WallSeconds() >= deadline;
            });
            try {
                ready = Services && Services->IsRemoteConfigsReady();
            } catch (const std::exception& e) {
                AdReporting::SendErrorsEvent(std::string("Error On GameAnalytics.RemoteConfigs: ") +
                                             e.what());
            }
        }
        Debug::Log(std::string("GA Values Config: ") + (ready ? "True" : "False"));
        if (ready) {
            // The values go into AB_testing_Script before the status changes, so code that sees
            // Successfull finds them in place. An answer that comes after WaitStep has given up is
            // still used, and the status then moves from Failed to Successfull.
            ReadGAValues();
            GAValues = InitializationProcess::Successfull;
            if (AB_testing_Script* ab = AB_testing_Script::I.get()) {
                Debug::Log("GA Values: Adtime: " + std::to_string(ab->AdTime) +
                           " AdType: " + std::to_string(static_cast<int>(ab->interstitialScenerio)) +
                           " Mission_Mod: " + std::to_string(ab->mediationLevelGape) +
                           " DirectGameplay: " + (ab->DirectGameplay ? "True" : "False") +
                           " CanShowExtraAds: " + (ab->CanShowExtraAds ? "True" : "False") +
                           " ShowUnlimitedAmmoValue: " + std::to_string(ab->ShowUnlimitedAmmoValue) +
                           " ShowGetItem: " + std::to_string(ab->ShowGetItem));
            }
            co_await NextFrame();
            co_return;
        }
        --GAConfigValuesCallCounter;
        if (GAConfigValuesCallCounter > 0 && GAValues == InitializationProcess::InProgress) {
            co_await WaitForSecondsRealtime(1.0f);
            continue;
        }
        GAValues = InitializationProcess::Failed;
        co_return;
    }
}

namespace {
// Whole text as a number; std::stoi alone would take "7x" as 7.
int ParseInt(const std::string& s) {
    size_t used = 0;
    // std::stoi itself throws on text without a leading number and on values outside int. Those
    // exceptions and the one below end in the same handler in ReadGAValues, which puts in the
    // default.
    const int v = std::stoi(s, &used);
    if (used != s.size()) throw std::invalid_argument("not a whole number: \"" + s + "\"");
    return v;
}
float ParseFloat(const std::string& s) {
    size_t used = 0;
    const float v = std::stof(s, &used);
    if (used != s.size()) throw std::invalid_argument("not a number: \"" + s + "\"");
    return v;
}
}  // namespace

// Copies the service's text values into AB_testing_Script, each through its own guarded call, so
// one bad text costs only its own setting. With AdTime sent as "abc" the time becomes 20 and an
// error event goes out, while AdType and the rest are still read.
void RemoteValues::ReadGAValues() {
    AB_testing_Script* ab = AB_testing_Script::I.get();
    if (!ab) return;
    // A value that is missing or whose lookup throws is replaced by the default text, which parses
    // normally. The fallback and its error event are thus left for text that was sent but cannot
    // be parsed.
    auto text = [this](const char* key, const char* absent) {
        std::optional<std::string> v;
        try {
            v = Services ? Services->GetRemoteConfigValue(key) : std::nullopt;
        } catch (const std::exception&) {
        }
        return v ? *v : std::string(absent);
    };
    auto guarded = [](const char* message, auto&& apply, auto&& fallback) {
        try {
            apply();
        } catch (const std::exception& e) {
            fallback();
            AdReporting::SendErrorsEvent(std::string(message) + e.what());
        }
    };
    guarded(
        "Error On AdTimeExtra: ",
        [&] {
            ab->AdTime = ParseFloat(text("AdTime", "20"));
            ab->AdTimeExtra = ab->AdTime;
        },
        [&] {
            ab->AdTime = 20;
            ab->AdTimeExtra = 20;
        });
    guarded(
        "Error On interstitialScenerio: ",
        [&] {
            ab->interstitialScenerio = static_cast<InterstitialType>(ParseInt(text("AdType", "1")));
            Debug::Log("GA Values In Try: " + std::to_string(static_cast<int>(ab->interstitialScenerio)));
        },
        [&] {
            ab->interstitialScenerio = InterstitialType::Admob_Plus_Mediation_M_Specific;
            Debug::Log("GA Values In Catch: " + ToString(ab->interstitialScenerio));
        });
    guarded(
        "Error On mediationLevelGape: ", [&] { ab->mediationLevelGape = ParseInt(text("Mission_Mod", "2")); },
        [&] { ab->mediationLevelGape = 2; });
    // Unlike BoolOr, this takes whole numbers only: "1" or "2" turns the option on, whereas "true"
    // throws, leaves it off and sends an error event. CanShowExtraAds below follows the same rule.
    guarded(
        "Error On DirectGameplay: ", [&] { ab->DirectGameplay = ParseInt(text("DirectInGame", "0")) != 0; },
        [&] { ab->DirectGameplay = false; });
    guarded(
        "Error On CanShowExtraAds: ", [&] { ab->CanShowExtraAds = ParseInt(text("ShowExtraAds", "0")) != 0; },
        [&] { ab->CanShowExtraAds = false; });
    guarded(
        "Error On ShowUnlimitedAmmoValue: ",
        [&] { ab->ShowUnlimitedAmmoValue = ParseInt(text("UnlimtedAmmo", "-1")); },
        [&] { ab->ShowUnlimitedAmmoValue = -1; });
    guarded(
        "Error On ShowGetItem: ", [&] { ab->ShowGetItem = ParseInt(text("ShowGetItem", "-1")); },
        [&] { ab->ShowGetItem = -1; });
}

namespace {
// The label has to start with a closing angle bracket, because that character ends the opening
// colour tag, which is written here without one.
std::string Item(const char* label, const std::string& name, bool good) {
    return std::string("<color=") + (good ? "green" : "red") + label + name + "</color> ";
}
}  // namespace

std::string RemoteValues::SDkStatus() const {
    auto item = [](const char* label, InitializationProcess p) {
        return Item(label, ToString(p), p == InitializationProcess::Successfull);
    };
    return item("> FireBase Status: ", FirebaseInitialized) + ":" +
           item("> Admob Status: ", AdmobIsInitialized) + ":" +
           item("> MAx Status: ", MaxMediationIsInitialized) + ":" +
           item("> GA Status: ", GameAnalyticsInitialization) + ":" + item("> GA Remote Status: ", GAValues);
}

std::string RemoteValues::AdsStatus() const {
    auto item = [](const char* label, AdCallBack c) {
        return Item(label, ToString(c), c == AdCallBack::Loaded);
    };
    return item("> AppOpenCallBack Status: ", AppOpenCallBack) + ":" +
           item("> BannerCallBack Status: ", BannerCallBack) + ":" +
           item("> SquareBannerCallBack Status: ", SquareBannerCallBack) + ":" +
           item("> AdmobIntersitialCallBack Status: ", AdmobIntersitialCallBack) + ":" +
           item("> MaxIntersitialCallBack Remote Status: ", MaxIntersitialCallBack) + ":" +
           item("> MaxRewardedCallBack Remote Status: ", MaxRewardedCallBack) + ":" +
           item("> AdmobRewardedCallBack Remote Status: ", AdmobRewardedCallBack);
}

std::string RemoteValues::GAValuesText() const {
    const AB_testing_Script* ab = AB_testing_Script::I.get();
    if (!ab) return "";
    // std::to_string writes six decimals; the zeros at the end and then a bare point are cut off.
    // 20 goes from "20.000000" through "20." to "20", and 2.5 becomes "2.5". The point stops the
    // search, so zeros of the whole part survive.
    auto num = [](float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return "GA Values: Adtime: " + num(ab->AdTime) + "\n AdType: " + ToString(ab->interstitialScenerio) +
           "\n Mission_Mod: " + std::to_string(ab->mediationLevelGape) +
           "\n DirectGameplay: " + (ab->DirectGameplay ? "True" : "False") +
           "\n CanShowExtraAds: " + (ab->CanShowExtraAds ? "True" : "False") +
           "\n ShowUnlimitedAmmoValue: " + std::to_string(ab->ShowUnlimitedAmmoValue) +
           "\n ShowGetItem: " + std::to_string(ab->ShowGetItem);
}

// ---------------------------------------------------------------- loading

Routine RemoteValues::WaitLoad(AdCallBack* status) {
    // There is no time limit here, unlike in WaitStep, so each request has to end in a decided
    // status before StartLoadingAds makes the next one.
    co_await WaitUntil([status] { return Decided(*status); });
}

Routine RemoteValues::StartLoadingAds() {
    co_await WaitForSeconds(1.0f);
    RequestAd(AdToRequest::AppOpen);
    co_await WaitLoad(&AppOpenCallBack);
    RequestAd(AdToRequest::AdmobIntersitial);
    co_await WaitLoad(&AdmobIntersitialCallBack);
    RequestAd(AdToRequest::MaxIntersitial);
    co_await WaitLoad(&MaxIntersitialCallBack);
    RequestAd(AdToRequest::Banner);
    co_await WaitLoad(&BannerCallBack);
    RequestAd(AdToRequest::SqaureBanner);
    co_await WaitLoad(&SquareBannerCallBack);
    RequestAd(AdToRequest::MaxRewardedVideo);
    co_await WaitLoad(&MaxRewardedCallBack);
    RequestAd(AdToRequest::AdmobRewardedVideo);
    co_await WaitLoad(&AdmobRewardedCallBack);
    Debug::Log("Ads Status: " + AdsStatus());
}

// Each kind belongs to a fixed network, apart from the two banner kinds, which follow
// MediationBanners. ShowBanner reads the same switch, so banners are shown by the network that was
// asked to load them as long as the switch keeps its value. A missing manager turns the request
// into a no-op.
void RemoteValues::RequestAd(AdToRequest kind) {
    AdMobAds* admob = AdmobManager.get();
    AdsManager* med = AdManager.get();
    switch (kind) {
        case AdToRequest::AppOpen:
            if (admob) admob->LoadOpenAd();
            break;
        case AdToRequest::Banner:
            if (MediationBanners) {
                if (med) med->InitializeBannerAds();
            } else if (admob) {
                admob->RequestBanners();
            }
            break;
        case AdToRequest::SqaureBanner:
            if (MediationBanners) {
                if (med) med->InitializeMRecAds();
            } else if (admob) {
                admob->RequestSqaureBanners();
            }
            break;
        case AdToRequest::AdmobIntersitial:
            if (admob) admob->RequestInterstitial();
            break;
        case AdToRequest::MaxIntersitial:
            if (med) med->LoadInterstitial();
            break;
        case AdToRequest::MaxRewardedVideo:
            if (med) med->LoadRewardedAd();
            break;
        case AdToRequest::AdmobRewardedVideo:
            if (admob) admob->RequestRewardBasedVideo();
            break;
    }
}

// ---------------------------------------------------------------- showing

void RemoteValues::ShowInterstitial() {
    AB_testing_Script* ab = AB_testing_Script::I.get();
    if (!ab) return;
    const std::string key = AdsScript::Instance ? AdsScript::Instance->LevelKey : std::string("_Level");
    const int level = PlayerPrefs::GetInt(key, 0);
    switch (AB_testing_Script::InterstitialNetwork(ab->interstitialScenerio, level, ab->mediationLevelGape)) {
        case AB_testing_Script::Network::Primary:
            ShowAdmobInterstital();
            break;
        case AB_testing_Script::Network::Mediation:
            ShowMediationAd();
            break;
        case AB_testing_Script::Network::None:
            break;
    }
}

void RemoteValues::ShowAdmobInterstital() {
    try {
        if (AdmobManager) AdmobManager->ShowInterstitial();
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On ShowAdmobInterstital: ") + e.what());
    }
}

void RemoteValues::ShowMediationAd() {
    try {
        if (AdManager)
            AdManager->ShowInterstitial();
        else if (AdmobManager)
            AdmobManager->ShowInterstitial();
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On ShowMediationAd: ") + e.what());
    }
}

bool RemoteValues::IsVideoLoaded() const {
    if (AdmobManager && AdmobManager->IsVideoLoaded()) return true;
    return AdManager && AdManager->IsVideoLoaded();
}

void RemoteValues::ShowRewardedVideo() {
    try {
        if (IsVideoLoaded()) {
            // The branch without a mediation manager can use AdmobManager unchecked: IsVideoLoaded
            // returned true, and with AdManager empty only a loaded Admob video can have made it
            // so.
            if (AdManager)
                AdManager->ShowRewardedAd();
            else
                AdmobManager->ShowRewardBasedVideo();
        } else {
            ShowToast("No Video Available");
        }
    } catch (const std::exception& e) {
        AdReporting::SendErrorsEvent(std::string("Error On ShowRewardedVideo: ") + e.what());
    }
}

void RemoteValues::ShowAppOpen() {
    if (AdmobManager) AdmobManager->ShowOpenAd();
}

// The two banner shapes exclude each other: asking for one hides the other, even if the switch of
// the requested one is off. With SquareBanner false, a square request hides the simple banner and
// shows nothing.
void RemoteValues::ShowBanner(BannerType bannerType, BannerPosition adPosition) {
    const AdScreenPosition pos =
        adPosition == BannerPosition::TopCenter ? AdScreenPosition::Top : AdScreenPosition::Bottom;
    AdMobAds* admob = AdmobManager.get();
    AdsManager* med = AdManager.get();
    auto hideSimple = [&] {
        if (MediationBanners) {
            if (med) med->HideBanner();
        } else if (admob) {
            admob->HideBanner();
        }
    };
    auto hideSquare = [&] {
        if (MediationBanners) {
            if (med) med->HideSquareBanner();
        } else if (admob) {
            admob->HideSquareBanner();
        }
    };
    switch (bannerType) {
        case BannerType::SqaureBanner:
            hideSimple();
            if (SquareBanner) {
                if (MediationBanners) {
                    if (med) med->ShowSquareBanner(pos);
                } else if (admob) {
                    admob->ShowSquareBanner(pos);
                }
            }
            break;
        case BannerType::SimpleBanner:
            if (Banner) {
                if (MediationBanners) {
                    if (med) med->ShowBanner(pos);
                } else if (admob) {
                    admob->ShowBanner(pos);
                }
            }
            hideSquare();
            break;
        // NONE ends up here, which is how a caller takes both shapes off the screen.
        // BannerHelperScript sends it unless a screen sets another type.
        default:
            hideSimple();
            hideSquare();
            break;
    }
}

bool RemoteValues::IsBannerLoaded() const {
    return AdmobManager && AdmobManager->IsBannerLoaded();
}

bool RemoteValues::IsSqaureBannerLoaded() const {
    return AdmobManager && AdmobManager->IsSqaureBannerLoaded();
}

// ---------------------------------------------------------------- system dialogs

void RemoteValues::ShowDialog(std::function<void()> onOkClicked) {
    try {
        // A dialog still up from an earlier call is removed first, so repeated calls do not stack
        // canvases on top of each other.
        if (GameObject* old = GameObject::Find("SystemDialogCanvas")) Destroy(old);
        Engine::Get().BeginBuild();
        GameObject* canvas = Ui::Canvas("SystemDialogCanvas", 300);
        // Kept across scene loads, so a scene change does not take the dialog away before OK is
        // pressed.
        DontDestroyOnLoad(canvas);
        // The dimmed backdrop takes every press: the dialog cannot be passed by.
        Image* dim = Ui::Panel(canvas, "NoInternetDialog", Color(0, 0, 0, 0.6f));
        dim->gameObject()->AddComponent<Button>();
        Image* box = Ui::Panel(dim->gameObject(), "Box", Color(0.95f, 0.95f, 0.95f, 1.0f),
                               Ui::Anchor::Centre(), {0, 0}, {760, 330});
        Ui::Label(box->gameObject(), "Title", "No Internet Connection", 40, Ui::Anchor::Top(), {0, -30},
                  {700, 56}, Color(0.1f, 0.1f, 0.1f, 1.0f))
            ->bold = true;
        Ui::Label(box->gameObject(), "Message",
                  "No Internet Connection, Please Connect To Internet To Proceed", 26, Ui::Anchor::Centre(),
                  {0, 10}, {700, 90}, Color(0.15f, 0.15f, 0.15f, 1.0f));
        Button* ok = Ui::MakeButton(box->gameObject(), "OkBtn", "OK", Ui::Anchor::Bottom(), {0, 30},
                                    {200, 70}, Color(0.2f, 0.5f, 0.9f, 1.0f));
        Engine::Get().EndBuild();
        Ref<GameObject> dialog(canvas);
        // The listener keeps its own copy of onOkClicked, so whatever the caller captures must
        // allow for its owner having gone, as InternetChecker does with a Ref. The callback runs
        // even if the dialog was already removed by other means.
        ok->AddListener([dialog, onOkClicked] {
            if (dialog) Destroy(dialog.get());
            if (onOkClicked) onOkClicked();
        });
    } catch (const std::exception& e) {
        Debug::Log(std::string("Error: ") + e.what());
    }
}

void RemoteValues::ShowToast(const std::string& message) {
    try {
        SystemToast::Show(message);
    } catch (const std::exception& e) {
        Debug::Log(std::string("Error in Toast ") + e.what());
    }
}

void RemoteValues::OpenInternetSettings() {
    try {
        NetworkSettings::Open();
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
    }
}

void RemoteValues::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    // Enums are written as their numbers, so reordering an enum changes what the values in a dump
    // mean.
    auto i = [](InitializationProcess p) { return static_cast<int>(p); };
    auto c = [](AdCallBack p) { return static_cast<int>(p); };
    out["IsAdShowing"] = IsAdShowing;
    out["AllSDKInitialized"] = i(AllSDKInitialized);
    out["FirebaseInitialized"] = i(FirebaseInitialized);
    out["AdmobIsInitialized"] = i(AdmobIsInitialized);
    out["MaxMediationIsInitialized"] = i(MaxMediationIsInitialized);
    out["GameAnalyticsInitialization"] = i(GameAnalyticsInitialization);
    out["GAValues"] = i(GAValues);
    out["AppOpenCallBack"] = c(AppOpenCallBack);
    out["BannerCallBack"] = c(BannerCallBack);
    out["SquareBannerCallBack"] = c(SquareBannerCallBack);
    out["AdmobIntersitialCallBack"] = c(AdmobIntersitialCallBack);
    out["MaxIntersitialCallBack"] = c(MaxIntersitialCallBack);
    out["MaxRewardedCallBack"] = c(MaxRewardedCallBack);
    out["AdmobRewardedCallBack"] = c(AdmobRewardedCallBack);
    out["Banner"] = Banner;
    out["SquareBanner"] = SquareBanner;
    out["DeviceCheck"] = DeviceCheck;
    out["ReviewBool"] = ReviewBool;
    out["MediationBanners"] = MediationBanners;
    out["InternetDialogue"] = InternetDialogue;
    out["StartCheckingInternetConnection"] = StartCheckingInternetConnection;
}

}  // namespace ls
