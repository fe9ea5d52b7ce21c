#include "frontend/GameStater.h"

#include "ads/RemoteValues.h"
#include "analytics/AnalyticsManager.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuManager.h"
#include "mission/MissionDataHandler.h"
#include "mission/MissionTypes.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/ui/Screen.h"

namespace ls {

void GameStater::Start() {
    Application::SetTargetFrameRate(300);
    Screen::sleepTimeout = Screen::NeverSleep;
    if (RemoteValues::Instance) RemoteValues::Instance->StartMediationPlugin();
    // The ad start-up runs on alongside the first screens rather than holding them.
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->GameStartEvent();
    if (DirectGameplay && MissionDataHandler::instance) {
        LoadingScreen::SetActive(true, 0);
        MissionDataHandler::instance->ActivateLevel();
        return;
    }
    MenuManager::IsLoadedFromSplash = true;
    Engine::Get().LoadScene(static_cast<int>(SceneNames::MainMenu));
}

}  // namespace ls
