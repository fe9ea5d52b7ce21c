#pragma once

namespace ls {

class Engine;

struct GameOptions {
    bool directPlay = false;  // skip the menus and start the current level's mission
};

// Registers every scene of the game with the engine and loads the splash scene. Throws ContentError when
// the authored content is broken.
void InstallGame(Engine& engine, const GameOptions& options);

}  // namespace ls
