/*
 * Records what the ad code reports and passes it on to analytics. Each send method first puts a
 * short text into an in-memory list through Keep, then translates its string arguments into the
 * analytics enums and forwards the report. The record is thus made even when there is no
 * AnalyticsManager. Sent, Count and Clear work on that list alone.
 */
#include "ads/AdReporting.h"

#include "analytics/AnalyticsManager.h"
#include "analytics/AppAnalytics.h"
#include "analytics/ProgressionAnalytics.h"
#include "platform/core/Debug.h"

namespace ls {

namespace {
std::vector<AdReporting::Report>& Store() {
    // Created on first use, so reports made during static initialisation find it ready.
    static std::vector<AdReporting::Report> sent;
    return sent;
}
void Keep(std::string event, std::string detail) {
    // Bounded, so a long run of failures cannot grow it without end.
    auto& s = Store();
    // Dropping the oldest 1024 in one go means the remaining entries are moved rarely, not on each
    // report. At 4096 entries the list falls to 3072, then the new one makes 3073.
    if (s.size() >= 4096) s.erase(s.begin(), s.begin() + 1024);
    s.push_back({std::move(event), std::move(detail)});
}

// The names must match exactly, including the spelling "SqaureBanner"; anything else counts as
// Rewarded.
AdFormat FormatOf(const std::string& f) {
    if (f == "AppOpen") return AdFormat::AppOpen;
    if (f == "Banner") return AdFormat::Banner;
    if (f == "SqaureBanner") return AdFormat::SqaureBanner;
    if (f == "Interstitial") return AdFormat::Interstitial;
    return AdFormat::Rewarded;
}
}  // namespace

void AdReporting::SendErrorsEvent(const std::string& error) {
    Keep("all_try_catch_erros", error);
    if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->SendErrorsEvent(error);
    else
        Debug::LogError("All Try Catch Errors: " + error);
}

void AdReporting::SendAdsEvent(const std::string& network, const std::string& call) {
    // The detail joins both parts, as in "admob:Call".
    Keep("ads_intersitial", network + ":" + call);
    // Any network other than "mediation" counts as Admob, and any call other than "Impression" as
    // ShowCall.
    if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->SendAdsEvent(network == "mediation" ? AdsType::Mediation : AdsType::Admob,
                        call == "Impression" ? AdsCall::Impression : AdsCall::ShowCall);
}

void AdReporting::SendRewardedVideoEvent(const std::string& type) {
    Keep("rewarded_video", type);
    if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->SendRewardedVideoEvent(type);
    else
        Debug::Log("Rewarded Video Type: " + type);
}

void AdReporting::PaidEvent(const std::string& network, const AdValue& value, const std::string& format,
                            const AdFill& fill, const std::string& unit) {
    Keep("paid", network + ":" + format + ":" + std::to_string(value.valueMicros) + ":" + value.currencyCode +
                     ":" + std::to_string(value.precision));
    AnalyticsManager* a = AnalyticsManager::Instance.get();
    if (network == "mediation") {
        MaxAdInfo info;
        info.NetworkName = fill.networkName;
        info.AdUnitIdentifier = unit;
        info.AdFormat = format;
        // The network reports millionths of a currency unit: 2500 micros become 0.0025.
        info.Revenue = static_cast<double>(value.valueMicros) / 1e6;
        // Straight to the app backend, with or without the analytics manager.
        AppAnalytics::LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")},
                                                 {"ad_source", info.NetworkName},
                                                 {"ad_unit_name", info.AdUnitIdentifier},
                                                 {"ad_format", info.AdFormat},
                                                 {"value", info.Revenue},
                                                 {"currency", std::string("USD")}});
        if (a) a->PaidEventMediation(info, FormatOf(format));
    } else if (a) {
        a->PaidEventAdmob(value, FormatOf(format));
    }
}

void AdReporting::AdEvent(const std::string& action, const std::string& kind, const std::string& network,
                          const std::string& placement) {
    // The placement is added only when given: "Show:Banner:med" without one,
    // "Show:Banner:med:menu" with "menu".
    Keep("ad_event", action + ":" + kind + ":" + network + (placement.empty() ? "" : ":" + placement));
    using P = ProgressionAnalytics;
    // Unrecognised text keeps the defaults, Show here and Interstitial for the kind below, so a
    // misspelt action is sent as Show.
    P::AdAction act = P::AdAction::Show;
    if (action == "Clicked") act = P::AdAction::Clicked;
    if (action == "FailedShow") act = P::AdAction::FailedShow;
    if (action == "RewardReceived") act = P::AdAction::RewardReceived;
    if (action == "Loaded") act = P::AdAction::Loaded;
    P::AdType type = P::AdType::Interstitial;
    if (kind == "RewardedVideo") type = P::AdType::RewardedVideo;
    if (kind == "Banner") type = P::AdType::Banner;
    P::NewAdEvent(act, type, network, placement);
}

// Returns the live list, not a copy: a later report can move or drop entries, so do not hold
// iterators or element references across one.
const std::vector<AdReporting::Report>& AdReporting::Sent() {
    return Store();
}

// Counts only entries still kept, so the result can fall after old ones are dropped.
int AdReporting::Count(const std::string& event) {
    int n = 0;
    for (const auto& r : Store()) n += r.event == event;
    return n;
}

void AdReporting::Clear() {
    Store().clear();
}

}  // namespace ls
