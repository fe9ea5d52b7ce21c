#include "frontend/GameStater.h"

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
    // The SDK start-up is not in the game yet, so nothing to wait for before the game-start report.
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
