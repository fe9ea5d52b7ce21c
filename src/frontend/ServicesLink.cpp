/*
 * Passes start-up, status and ad calls to an installed hook, or else to the live service object.
 * Each hook is tested separately, so a partial set replaces only the calls it fills in. With
 * neither hook nor object, the calls that return nothing do nothing and the others return a fixed
 * answer.
 */
#include "frontend/ServicesLink.h"

#include "ads/AB_testing_Script.h"
#include "ads/RemoteValues.h"
#include "analytics/AnalyticsManager.h"

namespace ls {

namespace {
// Created on first use, so hooks can be set at any point during start-up.
ServicesLink::Hooks& Installed() {
    static ServicesLink::Hooks hooks;
    return hooks;
}
int Status(InitializationProcess p) {
    return static_cast<int>(p);
}
}  // namespace

void ServicesLink::Start() {
    if (Installed().start)
        Installed().start();
    else if (RemoteValues* rv = RemoteValues::Instance.get())
        rv->StartMediationPlugin();
}

int ServicesLink::AllInitialized() {
    if (Installed().allInitialized) return Installed().allInitialized();
    const RemoteValues* rv = RemoteValues::Instance.get();
    // Without a services object there is nothing to wait for, so success is reported and a waiting
    // caller can go on.
    return rv ? Status(rv->AllSDKInitialized) : kSuccessfull;
}

std::vector<ServicesLink::Step> ServicesLink::Steps() {
    if (Installed().steps) return Installed().steps();
    const RemoteValues* rv = RemoteValues::Instance.get();
    if (!rv) return {};
    return {{"ANALYTICS", Status(rv->GameAnalyticsInitialization)},
            {"APP ANALYTICS", Status(rv->FirebaseInitialized)},
            {"ADS", Status(rv->AdmobIsInitialized)},
            {"MEDIATION", Status(rv->MaxMediationIsInitialized)},
            {"REMOTE SETTINGS", Status(rv->GAValues)}};
}

std::optional<bool> ServicesLink::DirectGameplay() {
    if (Installed().directGameplay) return Installed().directGameplay();
    if (const AB_testing_Script* ab = AB_testing_Script::I.get()) return ab->DirectGameplay;
    return std::nullopt;
}

void ServicesLink::GameStartEvent() {
    if (Installed().gameStartEvent)
        Installed().gameStartEvent();
    else if (AnalyticsManager* a = AnalyticsManager::Instance.get())
        a->GameStartEvent();
}

bool ServicesLink::ShowAdmobAds() {
    if (Installed().showAdmobAds) return Installed().showAdmobAds();
    AB_testing_Script* ab = AB_testing_Script::I.get();
    if (!ab) return false;
    ab->ShowAdmobAds();
    // True means the request was passed on, not that an ad appeared.
    return true;
}

void ServicesLink::SetHooks(Hooks hooks) {
    Installed() = std::move(hooks);
}

void ServicesLink::ResetHooks() {
    Installed() = Hooks{};
}

}  // namespace ls
