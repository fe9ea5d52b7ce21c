#include "ads/AdReporting.h"

#include "platform/core/Debug.h"

namespace ls {

namespace {
std::vector<AdReporting::Report>& Store() {
    static std::vector<AdReporting::Report> sent;
    return sent;
}
void Keep(std::string event, std::string detail) {
    // Bounded, so a long run of failures cannot grow it without end.
    auto& s = Store();
    if (s.size() >= 4096) s.erase(s.begin(), s.begin() + 1024);
    s.push_back({std::move(event), std::move(detail)});
}
}  // namespace

void AdReporting::SendErrorsEvent(const std::string& error) {
    Debug::LogError("All Try Catch Errors: " + error);
    Keep("all_try_catch_erros", error);
}

void AdReporting::SendAdsEvent(const std::string& network, const std::string& call) {
    Keep("ads_intersitial", network + ":" + call);
}

void AdReporting::SendRewardedVideoEvent(const std::string& type) {
    Debug::Log("Rewarded Video Type: " + type);
    Keep("rewarded_video", type);
}

void AdReporting::PaidEvent(const std::string& network, const AdValue& value, const std::string& format) {
    Keep("paid", network + ":" + format + ":" + std::to_string(value.valueMicros) + ":" + value.currencyCode +
                     ":" + std::to_string(value.precision));
}

void AdReporting::AdEvent(const std::string& action, const std::string& kind, const std::string& network,
                          const std::string& placement) {
    Keep("ad_event", action + ":" + kind + ":" + network + (placement.empty() ? "" : ":" + placement));
}

const std::vector<AdReporting::Report>& AdReporting::Sent() {
    return Store();
}

int AdReporting::Count(const std::string& event) {
    int n = 0;
    for (const auto& r : Store()) n += r.event == event;
    return n;
}

void AdReporting::Clear() {
    Store().clear();
}

}  // namespace ls
