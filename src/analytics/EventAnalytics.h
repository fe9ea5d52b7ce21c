#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace ls {

// The event analytics service: named events with a map of parameters, buffered and flushed on request.
class EventAnalytics {
public:
    static constexpr const char* kService = "event";
    static bool Available();
    static void LogEvent(const std::string& name, const nlohmann::ordered_json& parameters);
    static void Flush();
};

}  // namespace ls
