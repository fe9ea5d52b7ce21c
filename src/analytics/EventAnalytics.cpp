/*
 * Forwards the event service's calls to AnalyticsServices under its own service name.
 */
#include "analytics/EventAnalytics.h"

#include "analytics/AnalyticsServices.h"

namespace ls {

bool EventAnalytics::Available() {
    return AnalyticsServices::Available();
}

void EventAnalytics::LogEvent(const std::string& name, const nlohmann::ordered_json& parameters) {
    // Null, an array or other non-object parameters are logged as an empty object.
    AnalyticsServices::Log(kService, name,
                           parameters.is_object() ? parameters : nlohmann::ordered_json::object());
}

void EventAnalytics::Flush() {
    AnalyticsServices::Flush();
}

}  // namespace ls
