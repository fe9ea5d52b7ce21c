#pragma once
#include <string>
#include <vector>

#include "platform/ads/AdNetworkTypes.h"

namespace ls {

// What the ad code reports to analytics: caught errors, show calls and impressions, paid events, ad
// events of the progression service and the rewarded-video event. Each goes to the analytics manager
// when there is one (and to the progression service for ad events) and is kept in `Sent()` for the ad
// test panel and the tests.
class AdReporting {
public:
    struct Report {
        std::string event;   // "all_try_catch_erros", "ads_intersitial", "rewarded_video", "paid", "ad_event"
        std::string detail;  // the event's text
    };

    // "Error On <operation>: <what>", also to the log in red.
    static void SendErrorsEvent(const std::string& error);
    // network: "admob" or "mediation"; call: "Call" or "Impression".
    static void SendAdsEvent(const std::string& network, const std::string& call);
    static void SendRewardedVideoEvent(const std::string& type);
    // network "admob" or "mediation"; format as the analytics catalogue names it ("Interstitial", ...).
    static void PaidEvent(const std::string& network, const AdValue& value, const std::string& format,
                          const AdFill& fill = {}, const std::string& unit = "");
    // An ad event of the progression service: action ("Loaded", "FailedShow", "Show", "Clicked",
    // "RewardReceived"), kind ("Interstitial", "RewardedVideo", "Banner"), network ("admob", "med").
    static void AdEvent(const std::string& action, const std::string& kind, const std::string& network,
                        const std::string& placement);

    static const std::vector<Report>& Sent();
    static int Count(const std::string& event);
    static void Clear();
};

}  // namespace ls
