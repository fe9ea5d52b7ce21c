#pragma once
#include <array>
#include <string>

namespace ls {

class GameObject;

// The ad accounts and their units as the services file gives them.
struct AdSettings {
    std::array<std::string, 3> banner, squareBanner, interstitial, rewarded;  // high, medium, low
    std::string appOpen;
    std::string testBanner, testInterstitial, testRewarded, testAppOpen;
    bool useTestAds = false;
    std::string mediationKey, mediationInterstitial, mediationRewarded, mediationBanner, mediationMrec;
    std::string checkAddress = "127.0.0.1";
    int checkPort = 80;
    float startupStepTimeout = 10.0f;
    // The remote-configuration service's document and the progression service's remote configuration.
    std::string remoteConfigUrl, progressionConfigUrl;
    long connectTimeoutMs = 3000, totalTimeoutMs = 10000;
};

// Builds the kept ad components of the splash scene: the placement policy, the reward dispatch,
// RemoteValues with both network wrappers, the connection check and the no-connection watcher.
GameObject* BuildAdSystems(const AdSettings& settings);

// The settings of this run; the start-up sets them from the services file before the splash is built.
AdSettings& CurrentAdSettings();

}  // namespace ls
