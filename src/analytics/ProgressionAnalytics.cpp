/*
 * Turns progression, design and ad events into records and hands them to AnalyticsServices under
 * one service name. The Name overloads supply the text of the enum fields, so their strings are
 * part of the record format and changing one changes what is sent.
 */
#include "analytics/ProgressionAnalytics.h"

#include "analytics/AnalyticsServices.h"

namespace ls {

// The switch has no default, which lets a compiler warn when an enumerator is added; a value cast
// from outside the enum falls through to "".
const char* ProgressionAnalytics::Name(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "";
}

const char* ProgressionAnalytics::Name(AdAction a) {
    switch (a) {
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
        case AdAction::Loaded:
            return "Loaded";
    }
    return "";
}

const char* ProgressionAnalytics::Name(AdType t) {
    switch (t) {
        case AdType::Video:
            return "Video";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Playable:
            return "Playable";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::OfferWall:
            return "OfferWall";
        case AdType::Banner:
            return "Banner";
    }
    return "";
}

void ProgressionAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    AnalyticsServices::Log(kService, "progression", {{"status", Name(status)}, {"progression", progression}});
}

void ProgressionAnalytics::NewDesignEvent(const std::string& eventName) {
    AnalyticsServices::Log(kService, "design", {{"event", eventName}});
}

// For example, Show with Banner is sent as "action": "Show", "type": "Banner"; sdkName and
// placement go in as given, even when empty.
void ProgressionAnalytics::NewAdEvent(AdAction action, AdType type, const std::string& sdkName,
                                      const std::string& placement) {
    AnalyticsServices::Log(
        kService, "ad",
        {{"action", Name(action)}, {"type", Name(type)}, {"sdk", sdkName}, {"placement", placement}});
}

}  // namespace ls
