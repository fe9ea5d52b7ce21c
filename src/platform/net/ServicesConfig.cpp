#include "platform/net/ServicesConfig.h"

namespace ls {

namespace {

// The length of "http://sandbox" or "https://sandbox" when `url` starts with it and the host ends there.
size_t SandboxPrefix(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = std::string(scheme) + ServicesConfig::kSandboxHost;
        if (url.compare(0, prefix.size(), prefix) != 0) continue;
        if (url.size() == prefix.size() || url[prefix.size()] == '/') return prefix.size();
    }
    return 0;
}

template <class F>
void EachAddress(ServicesConfig& c, F&& f) {
    for (auto& [service, url] : c.analytics) f(url);
    f(c.remoteConfig);
    f(c.progressionRemoteConfig);
    f(c.adServer);
}

}  // namespace

bool ServicesConfig::IsSandboxAddress(const std::string& url) {
    return SandboxPrefix(url) != 0;
}

bool ServicesConfig::UsesSandbox() const {
    bool any = false;
    EachAddress(const_cast<ServicesConfig&>(*this), [&](std::string& url) { any |= IsSandboxAddress(url); });
    return any;
}

void ServicesConfig::ResolveSandbox(int port) {
    EachAddress(*this, [&](std::string& url) {
        const size_t n = SandboxPrefix(url);
        // The sandbox speaks plain http on loopback only.
        if (n) url = "http://127.0.0.1:" + std::to_string(port) + url.substr(n);
    });
}

}  // namespace ls
