#pragma once
#include <array>
#include <map>
#include <string>

namespace ls {

// Every endpoint, key and unit identifier of the online services, as read from the services file. An
// address whose host is "sandbox" means the in-process sandbox server, wherever it ends up listening.
struct ServicesConfig {
    static constexpr const char* kSandboxHost = "sandbox";

    // Analytics endpoints by service: "event", "progression", "attribution", "app". "" keeps the events.
    std::map<std::string, std::string> analytics;
    std::string remoteConfig;             // the remote-configuration service's document
    std::string progressionRemoteConfig;  // the progression service's remote configuration
    std::string adServer;                 // ad requests go to <adServer>/<network>/<format>

    struct Mediation {
        std::string sdkKey;
        std::string interstitial, rewarded, rewardedInterstitial, banner, mrec;
    } mediation;

    struct PrimaryTiers {
        std::array<std::string, 3> banner, squareBanner, interstitial, rewarded;  // high, medium, low
        std::string appOpen;
    };
    PrimaryTiers primary;
    struct PrimaryTestUnits {
        std::string banner, interstitial, rewarded, appOpen;
    } primaryTest;

    std::string connectionCheck;  // the address the connection check pings

    struct Links {
        std::string rateUs, moreGames, privacyPolicy;
    } links;

    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
    long adStartupStepMs = 10000;  // the longest wait of each step of the ad start-up
    long backoffStartMs = 1000;
    long backoffMaxMs = 5 * 60 * 1000;

    // Whether any address names the sandbox.
    bool UsesSandbox() const;
    // Points every sandbox address at 127.0.0.1:port.
    void ResolveSandbox(int port);
    static bool IsSandboxAddress(const std::string& url);
};

}  // namespace ls
