#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace ls {

class AnalyticsTransport;

// The one transport under the four services' facades. Without it (a run with no services installed)
// every event is dropped silently.
class AnalyticsServices {
public:
    static AnalyticsTransport* Transport();
    static bool Available() { return Transport() != nullptr; }
    // Parameters keep the order they were given in.
    static void Log(std::string_view service, std::string_view name, const nlohmann::ordered_json& params);
    // Commits what was logged and starts the uploads that are due, now instead of at the frame's end.
    static void Flush();
};

}  // namespace ls
