/*
 * Builds a small canvas with one line of text and counts it down until it destroys itself. The
 * canvas name is the only link between messages: the old one is looked up by it before the new one
 * takes the same name.
 */
#include "ads/SystemToast.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace ls {

SystemToast* SystemToast::Show(const std::string& message) {
    // One message at a time: a new one replaces the old.
    if (GameObject* old = GameObject::Find("ToastCanvas")) Destroy(old);
    Engine::Get().BeginBuild();
    GameObject* canvas = Ui::Canvas("ToastCanvas", 320);
    DontDestroyOnLoad(canvas);
    Image* box =
        Ui::Panel(canvas, "Toast", Color(0.1f, 0.1f, 0.1f, 0.85f), Ui::Anchor::Bottom(), {0, 120}, {620, 70});
    Ui::Label(box->gameObject(), "Text", message, 30, Ui::Anchor::Fill(), {0, 0}, {0, 0});
    auto* toast = canvas->AddComponent<SystemToast>();
    toast->message = message;
    Engine::Get().EndBuild();
    return toast;
}

void SystemToast::Update() {
    // Unscaled time keeps the countdown running when the game's time scale is 0.
    left -= Time::unscaledDeltaTime();
    if (left <= 0.0f) Destroy(gameObject());
}

void SystemToast::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["message"] = message;
}

}  // namespace ls
