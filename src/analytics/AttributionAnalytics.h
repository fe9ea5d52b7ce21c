#pragma once
#include <map>
#include <string>

namespace ls {

// The attribution service: named events with text parameters, and ad revenue records, on the wire
//   "ad_revenue" {"monetization_network", "mediation_network", "revenue", "currency", "extra": {...}}
class AttributionAnalytics {
public:
    static constexpr const char* kService = "attribution";
    enum class MediationNetwork { GoogleAdMob, ApplovinMax };

    struct AdRevenue {
        std::string monetizationNetwork;
        MediationNetwork mediationNetwork = MediationNetwork::GoogleAdMob;
        double revenue = 0;
        std::string currency = "USD";
        std::map<std::string, std::string> extra;
    };

    static void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
    static void LogAdRevenue(const AdRevenue& record);
    static const char* Name(MediationNetwork n);
};

}  // namespace ls
