/*
 * Shows and hides the loading overlay through delayed calls by name. Awake binds the two names,
 * and the static SetActive invokes one of them on the live instance, so callers need no reference
 * to the overlay.
 */
#include "frontend/LoadingScreen.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace ls {

void LoadingScreen::Awake() {
    DontDestroyOnLoad(gameObject());
    // These names must match the strings in SetActive.
    BindMethod("TurnOnLoadScreen", [this] { TurnOnLoadScreen(); });
    BindMethod("TurnOffLoadScreen", [this] { TurnOffLoadScreen(); });
}

void LoadingScreen::SetActive(bool Value, float Delay) {
    if (LoadingScreen* s = instance.get()) s->Invoke(Value ? "TurnOnLoadScreen" : "TurnOffLoadScreen", Delay);
}

void LoadingScreen::TurnOnLoadScreen() {
    if (LoadScreenObject) LoadScreenObject->SetActive(true);
}

void LoadingScreen::TurnOffLoadScreen() {
    if (LoadScreenObject) LoadScreenObject->SetActive(false);
}

void LoadingScreen::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["shown"] = LoadScreenObject && LoadScreenObject->activeSelf();
}

}  // namespace ls
