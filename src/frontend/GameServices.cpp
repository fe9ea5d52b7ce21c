/*
 * Loads the services settings and turns them into running modules in a fixed order: the settings,
 * the network module with its HTTP client, the analytics transport, then the ad networks. The
 * transport and both ad networks share that one client. When the network fails to start, the
 * client may stay null: the transport is still built on its outbox and the ad settings are still
 * filled, but no ad networks are installed.
 */
#include "frontend/GameServices.h"

#include "ads/AdsSetup.h"
#include "frontend/ServicesFile.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/ServedAdNetwork.h"
#include "platform/ads/http/HttpAdFillSource.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/app/Application.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/net/NetModule.h"

namespace ls {

namespace {
// How long a headless frame waits for the ad server's answers in flight.
constexpr int kHeadlessAdPaceMs = 25;

// The port of an http address, 80 when it names none.
int PortOf(const std::string& url) {
    const size_t host = url.find("://");
    // Starting past "://" keeps the scheme's own colon from being taken for the port's.
    const size_t from = host == std::string::npos ? 0 : host + 3;
    const size_t colon = url.find(':', from);
    const size_t slash = url.find('/', from);
    // A colon behind the first slash belongs to the path, so the address names no port.
    if (colon == std::string::npos || (slash != std::string::npos && colon > slash)) return 80;
    try {
        return std::stoi(
            url.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1));
    } catch (const std::exception&) {
        // std::stoi throws when the text has no leading number or one too large for int; both
        // count as no port.
        return 80;
    }
}

// Both ad networks speak to the ad server; the ad components take their units from the same file.
void InstallAdNetworks(Engine& engine, const ServicesConfig& c, const std::shared_ptr<HttpClient>& http) {
    AdSettings& a = CurrentAdSettings();
    // The reference reaches the shared settings, so this clears what an earlier install left
    // before the fields are filled again.
    a = AdSettings{};
    a.banner = c.primary.banner;
    a.squareBanner = c.primary.squareBanner;
    a.interstitial = c.primary.interstitial;
    a.rewarded = c.primary.rewarded;
    a.appOpen = c.primary.appOpen;
    a.testBanner = c.primaryTest.banner;
    a.testInterstitial = c.primaryTest.interstitial;
    a.testRewarded = c.primaryTest.rewarded;
    a.testAppOpen = c.primaryTest.appOpen;
    a.mediationKey = c.mediation.sdkKey;
    a.mediationInterstitial = c.mediation.interstitial;
    a.mediationRewarded = c.mediation.rewarded;
    a.mediationBanner = c.mediation.banner;
    a.mediationMrec = c.mediation.mrec;
    a.checkAddress = c.connectionCheck;
    a.checkPort = PortOf(c.adServer);
    // The file counts milliseconds, the setting seconds: 2500 becomes 2.5. Dividing by a float
    // keeps the fraction.
    a.startupStepTimeout = static_cast<float>(c.adStartupStepMs) / 1000.0f;
    a.remoteConfigUrl = c.remoteConfig;
    a.progressionConfigUrl = c.progressionRemoteConfig;
    a.connectTimeoutMs = c.connectTimeoutMs;
    a.totalTimeoutMs = c.totalTimeoutMs;
    // The settings above are filled in either case; only the networks need a client and a server
    // address.
    if (!http || c.adServer.empty()) return;
    // Both networks use the same client, server and timeouts, and differ only in their name and
    // path.
    auto network = [&](const char* name, const char* path) {
        auto source =
            std::make_unique<HttpAdFillSource>(http, c.adServer, path, c.connectTimeoutMs, c.totalTimeoutMs);
        if (Application::isHeadless()) source->SetPace(kHeadlessAdPaceMs);
        return std::make_unique<ServedAdNetwork>(name, std::move(source));
    };
    ModuleInstaller::InstallAds(engine, std::make_unique<AdNetworks>(network("Primary", "primary"),
                                                                     network("Mediation", "mediation")));
}
}  // namespace

ServicesConfig InstallServices(Engine& engine, const std::filesystem::path& servicesFile,
                               const std::filesystem::path& dataDir) {
    const std::filesystem::path file =
        servicesFile.empty() ? Application::contentPath() / "services.json" : servicesFile;
    // Loading stands outside the try block below, so a bad file ends the call before anything is
    // installed, while a network failure is only logged.
    ServicesConfig config =
        LoadServicesFile(file, servicesFile.empty() ? "content/services.json" : file.string());

    std::unique_ptr<NetModule> net;
    std::shared_ptr<HttpClient> http;
    try {
        net = std::make_unique<NetModule>(config, Application::contentPath() / "sandbox.json",
                                          dataDir / "sandbox.db");
        http = net->Http();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("<color=red>The online services could not start (") + e.what() +
                        "); analytics events wait in the outbox</color>");
    }
    AnalyticsTransport::Options options;
    options.endpoints = config.analytics;
    options.connectTimeoutMs = config.connectTimeoutMs;
    options.totalTimeoutMs = config.totalTimeoutMs;
    options.backoffStart = std::chrono::milliseconds(config.backoffStartMs);
    options.backoffMax = std::chrono::milliseconds(config.backoffMaxMs);
    // The transport takes over `http` below, so the ad networks need a shared pointer of their
    // own, copied before that move.
    const std::shared_ptr<HttpClient> adHttp = http;
    // If the NetModule constructor threw, `net` is still null and is handed over that way.
    ModuleInstaller::InstallServices(
        engine, std::move(net),
        std::make_unique<AnalyticsTransport>(AnalyticsOutbox::Open(dataDir / "analytics.db"), std::move(http),
                                             std::move(options)));
    InstallAdNetworks(engine, config, adHttp);
    return config;
}

}  // namespace ls
