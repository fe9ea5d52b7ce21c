/*
 * Shapes attribution events and ad revenue records into JSON and passes them to the shared
 * transport under one service name. Revenue travels as an ordinary event called "ad_revenue", with
 * its extra values nested in an object of their own.
 */
#include "analytics/AttributionAnalytics.h"

#include "analytics/AnalyticsServices.h"

namespace ls {

const char* AttributionAnalytics::Name(MediationNetwork n) {
    // Any value other than GoogleAdMob is reported as ApplovinMax, so a new network needs its own
    // case.
    return n == MediationNetwork::GoogleAdMob ? "GoogleAdMob" : "ApplovinMax";
}

void AttributionAnalytics::SendEvent(const std::string& name,
                                     const std::map<std::string, std::string>& values) {
    // Starting from an explicit object makes an event without values send {} instead of null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values) params[k] = v;
    AnalyticsServices::Log(kService, name, params);
}

void AttributionAnalytics::LogAdRevenue(const AdRevenue& r) {
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    for (const auto& [k, v] : r.extra) extra[k] = v;
    AnalyticsServices::Log(kService, "ad_revenue",
                           {{"monetization_network", r.monetizationNetwork},
                            {"mediation_network", Name(r.mediationNetwork)},
                            {"revenue", r.revenue},
                            {"currency", r.currency},
                            {"extra", extra}});
}

}  // namespace ls
