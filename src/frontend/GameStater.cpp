/*
 * Drives the splash scene as a chain of coroutines. The first one either goes straight to the
 * mission, hands over to the main start-up, or stops at the consent screen, where the accept
 * button picks the chain up again. The main start-up waits for the services and then chooses
 * between mission and menu, and `phase_` follows each step.
 */
#include "frontend/GameStater.h"

#include <nlohmann/json.hpp>

#include "frontend/GameLinks.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuManager.h"
#include "frontend/ServicesLink.h"
#include "mission/MissionDataHandler.h"
#include "mission/MissionTypes.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Saturating.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Screen.h"

namespace ls {

void GameStater::Start() {
    BindMethod("OnPrivacyAcceptClick", [this] { OnPrivacyAcceptClick(); });
    BindMethod("OnPrivacyPolicyClick", [this] { OnPrivacyPolicyClick(); });
    StartCoroutine(StartUp());
}

Routine GameStater::StartUp() {
    // Absent reads -1, so the first launch stores 0; a huge stored count stays at the top.
    PlayerPrefs::SetInt(LaunchCountPref, Saturating::Add(PlayerPrefs::GetInt(LaunchCountPref, -1), 1));
    Application::SetTargetFrameRate(300);
    Screen::sleepTimeout = Screen::NeverSleep;
    ServicesLink::Start();
    if (ForceDirectGameplay) {
        ServicesLink::GameStartEvent();
        // Direct play still ends in the main menu when no MissionDataHandler is alive, because
        // OpenFirstScene checks for one.
        OpenFirstScene(true);
        co_return;
    }
    co_await WaitForSeconds(DelayTime);
    // Consent is skipped when it was stored on an earlier run, or when the scene has no consent
    // screen to show.
    if (!PrivacyScreen || PlayerPrefs::GetInt(PrivacyPolicyPref, 0) != 0) {
        // Set on this path too, so that a press of the accept button cannot begin a second
        // start-up.
        mainStarted_ = true;
        StartCoroutine(MainStartUp());
        co_return;
    }
    // The coroutine ends after showing the screen; OnPrivacyAcceptClick carries the start-up on.
    phase_ = Phase::Consent;
    PrivacyScreen->SetActive(true);
}

void GameStater::OnPrivacyAcceptClick() {
    // The button can be pressed again before the screen goes; the start-up runs once.
    if (mainStarted_) return;
    mainStarted_ = true;
    PlayerPrefs::SetInt(PrivacyPolicyPref, 1);
    StartCoroutine(MainStartUp());
    if (PrivacyScreen) PrivacyScreen->SetActive(false);
}

void GameStater::OnPrivacyPolicyClick() {
    if (GameLinks::Instance) GameLinks::Instance->OpenLink_PrivacyPolicy();
}

Routine GameStater::MainStartUp() {
    phase_ = Phase::WaitingForServices;
    // There is no time limit here: any status other than kSuccessfull keeps the splash waiting.
    co_await WaitUntil([] { return ServicesLink::AllInitialized() == ServicesLink::kSuccessfull; });
    ServicesLink::GameStartEvent();
    co_await WaitForSeconds(0.5f);
    const std::optional<bool> direct = ServicesLink::DirectGameplay();
    if (direct) Debug::Log(std::string(" Direct gameplay Bool value is : ") + (*direct ? "True" : "False"));
    // With no value for the switch, the main menu opens.
    OpenFirstScene(direct.value_or(false));
}

void GameStater::OpenFirstScene(bool direct) {
    phase_ = Phase::Leaving;
    if (direct && MissionDataHandler::instance) {
        LoadingScreen::SetActive(true, 0);
        MissionDataHandler::instance->ActivateLevel();
        return;
    }
    // Set before the load, so the flag is already there when the menu scene is built.
    MenuManager::IsLoadedFromSplash = true;
    Engine::Get().LoadScene(static_cast<int>(SceneNames::MainMenu));
}

void GameStater::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    // Indexed by the phase's number, so the names must keep the order of the Phase enum.
    static const char* names[] = {"Starting", "Consent", "WaitingForServices", "Leaving"};
    out["phase"] = names[static_cast<int>(phase_)];
    out["DelayTime"] = DelayTime;
}

}  // namespace ls
