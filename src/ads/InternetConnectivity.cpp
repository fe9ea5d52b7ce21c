#include "ads/InternetConnectivity.h"

#include <nlohmann/json.hpp>

#include "diagnostics/TestAdsScript.h"
#include "platform/core/Time.h"

namespace ls {

void InternetConnectivity::CheckInternetConnection(Callback callback) {
    if (busy) return;
    busy = true;
    StartCoroutine(PingRoutine(std::move(callback)));
}

Routine InternetConnectivity::PingRoutine(Callback callback) {
    auto p = std::make_shared<Ping>(TargetAddress, TargetPort);
    while (!p->isDone() && tempTime < timeOut) {
        // One frame's duration per wait, not the wait itself: the give-up point follows the frame rate.
        tempTime += Time::deltaTime();
        co_await WaitForSeconds(0.05f);
    }
    PingFinished(callback, *p);
}

void InternetConnectivity::PingFinished(const Callback& callback, const Ping& p) {
    busy = false;
    CheckingPing = static_cast<float>(p.time());
    TestAdsScript::CheckingPing = CheckingPing;
    const float t = tempTime;
    tempTime = 0;
    // A connect that failed has no round trip and is never a good connection.
    const bool good = t < timeOut && p.isDoneConst() && !p.failed() && p.time() < ping;
    if (callback) callback(good, p);
}

void InternetConnectivity::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["ping"] = ping;
    out["busy"] = busy;
    out["CheckingPing"] = CheckingPing;
}

}  // namespace ls
