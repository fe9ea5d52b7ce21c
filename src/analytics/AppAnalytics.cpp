/*
 * Packs typed parameters into a JSON object, keeping numbers as numbers; events logged while
 * collection is off are dropped, not queued.
 */
#include "analytics/AppAnalytics.h"

#include "analytics/AnalyticsServices.h"

namespace ls {

void AppAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!collection_.load()) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        std::visit([&, k = key](const auto& v) { params[k] = v; }, value);
    AnalyticsServices::Log(kService, name, params);
}

}  // namespace ls
