#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ls {

// The app analytics backend: events with typed parameters (whole numbers, floating point, text), sent
// only while collection is on.
class AppAnalytics {
public:
    static constexpr const char* kService = "app";
    using Value = std::variant<int64_t, double, std::string>;
    using Parameter = std::pair<std::string, Value>;

    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters = {});
    static void SetAnalyticsCollectionEnabled(bool on) { collection_.store(on); }
    static bool AnalyticsCollectionEnabled() { return collection_.load(); }

private:
    static inline std::atomic<bool> collection_{false};
};

}  // namespace ls
