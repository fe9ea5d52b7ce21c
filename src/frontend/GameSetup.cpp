/*
 * Prepares the engine for play: content first, then the options that scenes read from static
 * members, then the scene table, and last the load of the first scene. A scene must be registered
 * here under its number before it can be loaded by that number.
 */
#include "frontend/GameSetup.h"

#include "diagnostics/AdTestScene.h"
#include "frontend/GameLinks.h"
#include "frontend/GameStater.h"
#include "frontend/MainMenuScene.h"
#include "frontend/SplashScene.h"
#include "mission/ControllerScene.h"
#include "mission/MissionTypes.h"
#include "mission/content/GameContent.h"
#include "platform/core/Engine.h"

namespace ls {

void InstallGame(Engine& engine, const GameOptions& options) {
    InstallGame(engine, options, static_cast<int>(SceneNames::Splash));
}

// `firstScene` has to be one of the four numbers registered below.
void InstallGame(Engine& engine, const GameOptions& options, int firstScene) {
    InstallContent(engine);
    GameStater::ForceDirectGameplay = options.directPlay;
    GameLinks::Configured = options.links;
    engine.RegisterScene(static_cast<int>(SceneNames::Splash), "Splash", BuildSplashScene);
    engine.RegisterScene(static_cast<int>(SceneNames::MainMenu), "MainMenu", BuildMainMenuScene);
    engine.RegisterScene(static_cast<int>(SceneNames::Controller), "Controller", BuildControllerScene);
    engine.RegisterScene(kAdTestScene, "AdTest", BuildAdTestScene);
    engine.LoadScene(firstScene);
}

}  // namespace ls
