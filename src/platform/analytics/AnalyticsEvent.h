#pragma once
#include <cstdint>
#include <string>

namespace ls {

// One analytics event on its way to a service.
struct AnalyticsEvent {
    int64_t seq = 0;      // order in the outbox, oldest first
    std::string id;       // unique across runs and devices; the server counts an id once
    std::string service;  // "event", "progression", "attribution" or "app"
    std::string name;
    std::string params;   // a JSON object, as text
    int64_t time = 0;     // milliseconds since 1970, UTC
    std::string session;  // the run that logged it
};

}  // namespace ls
