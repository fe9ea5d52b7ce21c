#include "frontend/MenuManager.h"

#include "frontend/LoadingScreen.h"
#include "mission/MissionDataHandler.h"
#include "platform/core/Time.h"

namespace ls {

void MenuManager::Awake() {
    instance.TryRegister(this);
}

void MenuManager::Start() {
    // Whatever stopped or slowed time in the mission ends here.
    Time::SetTimeScale(1.0f);
    IsLoadedFromSplash = false;
    LoadingScreen::SetActive(false, 0);
}

void MenuManager::OnPlay() {
    LoadingScreen::SetActive(true, 0);
    StartCoroutine(PlayRoutine());
}

Routine MenuManager::PlayRoutine() {
    co_await WaitForSecondsRealtime(3.0f);
    if (MissionDataHandler::instance) MissionDataHandler::instance->ActivateLevel();
}

}  // namespace ls
