#include "actors/AutoDisablerOrDestroyer.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace ls {

// A routine rather than a delayed call: it ends when the object is hidden, so every activation gets its
// own full delay and a stale countdown never hides a freshly shown object.
void AutoDisablerOrDestroyer::OnEnable() {
    StartCoroutine(Countdown(DelayToCheck));
}
void AutoDisablerOrDestroyer::OnDisable() {
    StopAllCoroutines();
}

Routine AutoDisablerOrDestroyer::Countdown(float delay) {
    co_await WaitForSeconds(delay);
    if (IsToDestroy)
        Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

void AutoDisablerOrDestroyer::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["IsToDestroy"] = IsToDestroy;
    out["DelayToCheck"] = DelayToCheck;
}

}  // namespace ls
