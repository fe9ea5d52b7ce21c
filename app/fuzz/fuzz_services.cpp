// The services file (content/services.json or --services FILE): every address, key and unit identifier.
#include <string>

#include "FuzzSupport.h"
#include "frontend/ServicesFile.h"
#include "platform/net/HttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (ls::fuzz::QuietLog(), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const ls::ServicesConfig config = ls::ParseServicesText(text, "services.json");
        // A file that was accepted names only addresses the game may connect to.
        for (const auto& [service, url] : config.analytics)
            if (!url.empty() && !ls::HttpClient::IsAllowedUrl(url) && !config.IsSandboxAddress(url))
                ls::fuzz::Violated("accepted analytics." + service + " that is no http address");
        if (config.connectTimeoutMs <= 0 || config.totalTimeoutMs <= 0)
            ls::fuzz::Violated("accepted a timeout that is not positive");
        if (config.backoffMaxMs > 5 * 60 * 1000) ls::fuzz::Violated("accepted a back-off over 5 minutes");
    } catch (const ls::ContentError& e) {
        const std::string line = e.what();
        if (line.find('\n') != std::string::npos) ls::fuzz::Violated("a message of more than one line");
    }
    return 0;
}
