/*
 * Looks the transport up in the engine on every call instead of caching it, so logging before the
 * engine exists or after it has gone does nothing.
 */
#include "analytics/AnalyticsServices.h"

#include "platform/analytics/AnalyticsTransport.h"
#include "platform/core/Engine.h"

namespace ls {

AnalyticsTransport* AnalyticsServices::Transport() {
    Engine* e = Engine::TryGet();
    return e ? e->GetModule<AnalyticsTransport>() : nullptr;
}

void AnalyticsServices::Log(std::string_view service, std::string_view name,
                            const nlohmann::ordered_json& params) {
    // Parameters are serialised only when a transport is there to take them.
    if (AnalyticsTransport* t = Transport()) t->Log(service, name, params.dump());
}

void AnalyticsServices::Flush() {
    if (AnalyticsTransport* t = Transport()) t->EndFrame();
}

}  // namespace ls
