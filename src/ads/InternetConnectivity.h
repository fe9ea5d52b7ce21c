#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/ping/Ping.h"

namespace ls {

// The connection check: one timed connect to the check's target, good when the round trip is under
// `ping` milliseconds and finished within `timeOut` seconds of accumulated frame time.
class InternetConnectivity : public Singleton<InternetConnectivity> {
    LS_COMPONENT(InternetConnectivity)
public:
    using Callback = std::function<void(bool underThreshold, const Ping& ping)>;
    static inline Current<InternetConnectivity>& _instance = current;

    float timeOut = 1.0f;
    int ping = 130;
    float tempTime = 0;
    bool busy = false;
    // The check's target: the ad server of the services file.
    std::string TargetAddress = "127.0.0.1";
    int TargetPort = 80;
    // The last finished check's round trip, for the ad test panel.
    float CheckingPing = -1;

    // Returns at once; `callback` follows when the check finishes. Ignored while a check runs.
    void CheckInternetConnection(Callback callback);
    void DumpState(nlohmann::json& out) const override;

private:
    Routine PingRoutine(Callback callback);
    void PingFinished(const Callback& callback, const Ping& p);
};

}  // namespace ls
