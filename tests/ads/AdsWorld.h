/*
 * Builds the ad components in-process on a headless engine, with scripted ad servers and fake
 * remote services, so that tests can step time and inspect each part directly. A test adjusts the
 * public fields, calls StartUp to begin the loading sequence and Run to advance further, then
 * reads the components, the request logs or the scene. The scripted sources and the services are
 * shared pointers held by both the test and the ad code, so changes made after construction still
 * reach them. Several ad flags and counters are static, which is why the constructor resets them
 * for each world.
 */
#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/AB_testing_Script.h"
#include "ads/AdMobAds.h"
#include "ads/AdReporting.h"
#include "ads/AdmobEventListener.h"
#include "ads/AdsManager.h"
#include "ads/AdsScript.h"
#include "ads/InternetConnectivity.h"
#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "ads/ScriptedFillSource.h"
#include "ads/StartupServices.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/ServedAdNetwork.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/app/NetworkSettings.h"
#include "platform/core/Debug.h"
#include "platform/settings/SettingsStore.h"

// The analytics and remote-configuration services as a test sets them up.
struct FakeServices : ls::StartupServices {
    bool progressionThrows = false;
    // When false, initialization is left InProgress rather than failed, which lets a test see how
    // the start-up copes with a service that stays silent.
    bool firebaseAnswers = true;
    bool gaReady = true;
    // Counts the update requests, so a test can check how often the values were asked for.
    int gaAsked = 0;
    std::map<std::string, std::string> gaValues;
    nlohmann::json appConfig = nlohmann::json::object();
    bool appConfigAnswers = true;
    std::string signedInAs;

    void InitializeProgressionAnalytics() override {
        // Thrown out of the call itself, so the caller meets it as an exception and not as a
        // status.
        if (progressionThrows) throw std::runtime_error("progression service down");
    }
    void ConfigFireBase(ls::RemoteValues& rv) override {
        rv.FirebaseInitialized =
            firebaseAnswers ? ls::InitializationProcess::Successfull : ls::InitializationProcess::InProgress;
    }
    void RequestRemoteConfigsUpdate() override { ++gaAsked; }
    bool IsRemoteConfigsReady() override { return gaReady; }
    std::optional<std::string> GetRemoteConfigValue(const std::string& key) override {
        auto it = gaValues.find(key);
        // A missing key gives nullopt, which differs from a key stored with an empty value.
        if (it == gaValues.end()) return std::nullopt;
        return it->second;
    }
    void SignIn(const std::string& playerId) override { signedInAs = playerId; }
    void FetchAppConfig(std::function<void(const nlohmann::json&)> done) override {
        // `done` runs before this function returns, so the caller must be ready for the answer at
        // once. With appConfigAnswers false it is dropped with no error, like a request that stays
        // open.
        if (appConfigAnswers) done(appConfig);
    }
};

// The kept ad components of the splash scene, both networks served by scripted ad servers.
struct AdsWorld {
    ls::HeadlessEngine engine;
    // The same object is handed to the fill source below, so its log stays readable after the
    // source itself has been moved into the network.
    std::shared_ptr<ScriptedFillSource::Shared> primary = std::make_shared<ScriptedFillSource::Shared>();
    std::shared_ptr<ScriptedFillSource::Shared> mediation = std::make_shared<ScriptedFillSource::Shared>();
    std::shared_ptr<FakeServices> services = std::make_shared<FakeServices>();
    // These pointers refer to components on the AdSystems object and are not freed here. They
    // become valid in the constructor, except `check`, which stays null unless a port is given.
    ls::RemoteValues* rv = nullptr;
    ls::AdsScript* ads = nullptr;
    ls::AB_testing_Script* ab = nullptr;
    ls::OnRewardedComplete* rewards = nullptr;
    ls::AdMobAds* admob = nullptr;
    ls::AdmobEventListener* listener = nullptr;
    ls::AdsManager* med = nullptr;
    ls::InternetConnectivity* check = nullptr;

    // `withCheck`: a connection check against `checkPort` on loopback (0: none).
    explicit AdsWorld(int checkPort = 0) {
        // Static flags outlive a world, so an ad left showing by an earlier test would otherwise
        // still count as showing in this one.
        ls::RemoteValues::IsAdShowing = false;
        ls::AdMobAds::SimpleBannerIsShowing = ls::AdMobAds::SqaureBannerIsShowing = false;
        ls::AdsManager::SimpleBannerIsShowing = ls::AdsManager::SqaureBannerIsShowing = false;
        // A fixed memory size keeps results from depending on the machine that runs the tests; the
        // destructor passes 0 to end the override.
        ls::SystemInfo::OverrideMemorySize(4096);
        ls::AdReporting::Clear();
        ls::Debug::ClearHistory();
        ls::NetworkSettings::ResetCount();
        // Settings kept in memory start empty for each world and leave no file behind.
        engine.SetSettings(ls::SettingsStore::OpenInMemory());
        ls::AdNetworks::Install(
            engine,
            std::make_unique<ls::ServedAdNetwork>("Primary", std::make_unique<ScriptedFillSource>(primary)),
            std::make_unique<ls::ServedAdNetwork>("Mediation",
                                                  std::make_unique<ScriptedFillSource>(mediation)));
        // Everything up to EndBuild is wiring: components, their links to each other and their
        // unit ids are set before the engine takes its first step.
        engine.BeginBuild();
        ls::GameObject* g = ls::GameObject::Create("AdSystems");
        ab = g->AddComponent<ls::AB_testing_Script>();
        ab->AdTime = 20;
        rv = g->AddComponent<ls::RemoteValues>();
        rv->Services = services;
        rv->GAConfigValuesCallCounter = 3;
        ads = g->AddComponent<ls::AdsScript>();
        rewards = g->AddComponent<ls::OnRewardedComplete>();
        admob = g->AddComponent<ls::AdMobAds>();
        listener = g->AddComponent<ls::AdmobEventListener>();
        med = g->AddComponent<ls::AdsManager>();
        if (checkPort) {
            check = g->AddComponent<ls::InternetConnectivity>();
            check->TargetPort = checkPort;
            // A threshold of 1000 lets a loopback connection pass; tests that want a slow
            // connection lower it afterwards.
            check->ping = 1000;
        }
        // The link is needed in both directions, as each of the two holds a plain pointer to the
        // other.
        admob->admobEventListener = listener;
        listener->adMob = admob;
        rv->AdmobManager = admob;
        rv->AdManager = med;
        // Each tier and format has its own id, so a logged request can be traced to the exact tier
        // that made it.
        admob->HighAdmobInterstitialId = "int-high";
        admob->MediumAdmobInterstitialId = "int-medium";
        admob->LowAdmobInterstitialId = "int-low";
        admob->HighAdmobRewardedId = "rew-high";
        admob->MediumAdmobRewardedId = "rew-medium";
        admob->LowAdmobRewardedId = "rew-low";
        admob->HighAdmobBannerId = "ban-high";
        admob->MediumAdmobBannerId = "ban-medium";
        admob->LowAdmobBannerId = "ban-low";
        admob->HighAdmobSquareBannerId = "sq-high";
        admob->MediumAdmobSquareBannerId = "sq-medium";
        admob->LowAdmobSquareBannerId = "sq-low";
        admob->AdmobAppOpenId = "open";
        med->InterstitialAdUnitId = "med-int";
        med->RewardedAdUnitId = "med-rew";
        med->BannerAdUnitId = "med-ban";
        med->MRecAdUnitId = "med-mrec";
        engine.EndBuild();
    }
    ~AdsWorld() { ls::SystemInfo::OverrideMemorySize(0); }

    void Run(double seconds) { engine.StepFor(seconds); }
    // Start-up through to the end of the loading sequence.
    void StartUp(double seconds = 8.0) {
        // Building the world does not begin the sequence; this call does, and the engine must then
        // be stepped for it to progress.
        rv->StartMediationPlugin();
        Run(seconds);
    }
    static ls::GameObject* Find(const std::string& path) { return ls::GameObject::Find(path); }
    static bool Shown(const std::string& path) {
        ls::GameObject* g = ls::GameObject::Find(path);
        // An object already marked for destruction counts as gone even if Find still returns it,
        // and an inactive parent hides its children.
        return g && g->activeInHierarchy() && !g->IsBeingDestroyed();
    }
    int Requests(const std::shared_ptr<ScriptedFillSource::Shared>& s, const std::string& unit) const {
        int n = 0;
        // Each exact match adds 1: a log of int-high, int-high, int-low gives 2 for "int-high" and
        // 0 for an id that was not requested.
        for (auto& r : s->log) n += r.unit == unit;
        return n;
    }
};
