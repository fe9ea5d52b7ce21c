#pragma once
#include <string>

namespace ls {

// The progression analytics service: progression events, design events and ad events. On the wire:
//   "progression" {"status": "Start"|"Complete"|"Fail", "progression": text}
//   "design"      {"event": name}
//   "ad"          {"action": ..., "type": ..., "sdk": ..., "placement": ...}
class ProgressionAnalytics {
public:
    static constexpr const char* kService = "progression";
    enum class ProgressionStatus { Start, Complete, Fail };
    enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Loaded };
    enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression);
    static void NewDesignEvent(const std::string& eventName);
    static void NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                           const std::string& placement);

    static const char* Name(ProgressionStatus s);
    static const char* Name(AdAction a);
    static const char* Name(AdType t);
};

}  // namespace ls
