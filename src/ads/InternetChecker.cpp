/*
 * Brings up the no-connection dialog while the device has no network. Update does nothing until
 * RemoteValues sets StartCheckingInternetConnection at the end of its start-up, and then calls
 * InternetConnectivity at intervals of TimeCheckAterTime seconds. DialogueIsOpened keeps a second
 * dialog from being built until the OK button clears it.
 */
#include "ads/InternetChecker.h"

#include <nlohmann/json.hpp>

#include "ads/RemoteValues.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace ls {

namespace {
bool Reachable() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}
}  // namespace

void InternetChecker::Start() {
    if (RemoteValues::Instance) RemoteValues::Instance->StartCheckingInternetConnection = false;
    LastCheckedTime = static_cast<float>(Time::time());
    DialogueIsOpened = false;
}

void InternetChecker::Update() {
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!rv || !rv->StartCheckingInternetConnection || !rv->InternetDialogue || Reachable()) return;
    const float now = static_cast<float>(Time::time());
    if (LastCheckedTime == 0 || now - LastCheckedTime >= TimeCheckAterTime) {
        InternetConnectivity();
        LastCheckedTime = now;
    }
}

void InternetChecker::InternetConnectivity() {
    if (Reachable() || DialogueIsOpened) return;
    RemoteValues* rv = RemoteValues::Instance.get();
    if (!rv) return;
    Debug::Log(std::string("InternetDialogue : ") + (rv->InternetDialogue ? "True" : "False"));
    // The dialog can outlive this component, since RemoteValues keeps it across scene loads, so
    // the button handler holds a Ref and checks it before the call.
    Ref<InternetChecker> self(this);
    rv->ShowDialog([self] {
        if (self) self->OnInternetOkButtonClicked();
    });
    DialogueIsOpened = true;
}

void InternetChecker::OnInternetOkButtonClicked() {
    RemoteValues::OpenInternetSettings();
    DialogueIsOpened = false;
}

void InternetChecker::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["DialogueIsOpened"] = DialogueIsOpened;
}

}  // namespace ls
