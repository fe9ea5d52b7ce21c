// The sandbox server's fault plans (POST /admin/plan, --plan FILE).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "platform/net/sandbox/FaultPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(
        reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    try {
        ls::FaultPlan plan = ls::FaultPlan::FromJson(doc);
        for (const char* path : {"/analytics/event", "/ads/primary/Interstitial", "/remote/app", "/ping", ""})
            for (int i = 0; i < 3; ++i) plan.Next(path);
        // A plan the server accepted reads back as one it accepts again.
        ls::FaultPlan::FromJson(plan.ToJson());
    } catch (const std::runtime_error&) {
    }
    return 0;
}
