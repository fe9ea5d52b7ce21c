#pragma once
#include "platform/net/ServicesConfig.h"

namespace ls {

class Engine;

struct GameOptions {
    // Skip the splash waits, the consent screen and the menus: start the current level's mission at once.
    bool directPlay = false;
    // The rate-us, more-games and privacy-policy addresses, from the services file.
    ServicesConfig::Links links;
};

// Registers every scene of the game with the engine and loads the splash scene. Throws ContentError when
// the authored content is broken.
void InstallGame(Engine& engine, const GameOptions& options);
// The same, starting in scene `firstScene` (the ad test scene, for instance) instead of the splash.
void InstallGame(Engine& engine, const GameOptions& options, int firstScene);

}  // namespace ls
