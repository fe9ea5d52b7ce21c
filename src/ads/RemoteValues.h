#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "ads/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"

namespace ls {

class AdsManager;
class AdMobAds;
class StartupServices;

// Owns the start-up of the analytics services and both ad networks, the remote switches, the ad loading
// sequence and the routing of every show request to a network; also the no-connection dialog, the short
// system message and the network-settings call.
class RemoteValues : public Singleton<RemoteValues> {
    LS_COMPONENT(RemoteValues)
public:
    enum class BannerType : int32_t { NONE = 0, SimpleBanner = 1, SqaureBanner = 2 };

    static inline Current<RemoteValues>& Instance = current;
    static inline bool IsAdShowing = false;

    Ref<AdsManager> AdManager;
    Ref<AdMobAds> AdmobManager;
    // The analytics services, the app analytics backend and the remote configuration; without them
    // their start-up steps fail at once.
    std::shared_ptr<StartupServices> Services;

    InitializationProcess AllSDKInitialized = InitializationProcess::None;
    InitializationProcess FirebaseInitialized = InitializationProcess::None;
    InitializationProcess AdmobIsInitialized = InitializationProcess::None;
    InitializationProcess MaxMediationIsInitialized = InitializationProcess::None;
    InitializationProcess GameAnalyticsInitialization = InitializationProcess::None;
    InitializationProcess GAValues = InitializationProcess::None;
    AdCallBack AppOpenCallBack = AdCallBack::None;
    AdCallBack BannerCallBack = AdCallBack::None;
    AdCallBack SquareBannerCallBack = AdCallBack::None;
    AdCallBack AdmobIntersitialCallBack = AdCallBack::None;
    AdCallBack MaxIntersitialCallBack = AdCallBack::None;
    AdCallBack MaxRewardedCallBack = AdCallBack::None;
    AdCallBack AdmobRewardedCallBack = AdCallBack::None;
    bool SquareBanner = true;
    bool Banner = true;
    bool DeviceCheck = true;
    bool ReviewBool = false;
    bool MediationBanners = false;
    bool InternetDialogue = true;
    bool StartCheckingInternetConnection = false;
    int GAConfigValuesCallCounter = 3;
    // Longest wait of each start-up step for its service, in real seconds; a step that runs out fails.
    float StartupStepTimeout = 10.0f;
    // The remote configuration has been applied (at least once).
    bool RemoteSettingsApplied = false;

    void Awake() override;
    void Start() override;

    // --- start-up
    void StartMediationPlugin();
    void FetchRemoteConfiguration();
    void ApplyRemoteSettings(const nlohmann::json& config);
    bool IsDeviceValid() const;
    std::string SDkStatus() const;
    std::string AdsStatus() const;
    std::string GAValuesText() const;

    // --- loading and showing
    void RequestAd(AdToRequest kind);
    void ShowInterstitial();
    void ShowAdmobInterstital();
    void ShowMediationAd();
    void ShowRewardedVideo();
    bool IsVideoLoaded() const;
    void ShowAppOpen();
    void ShowBanner(BannerType bannerType, BannerPosition adPosition);
    bool IsBannerLoaded() const;
    bool IsSqaureBannerLoaded() const;

    // --- system dialogs
    void ShowDialog(std::function<void()> onOkClicked);
    static void ShowToast(const std::string& message);
    static void OpenInternetSettings();

    void DumpState(nlohmann::json& out) const override;

private:
    Routine InitializeAllSDKs();
    Routine StartGame();
    Routine GAConfigValues();
    Routine StartLoadingAds();
    Routine WaitStep(InitializationProcess* status, std::string operation);
    Routine WaitLoad(AdCallBack* status);
    void InitializeAppLovin(bool underThreshold);
    void ReadGAValues();
    bool started_ = false;
};

}  // namespace ls
