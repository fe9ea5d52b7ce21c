/*
 * Defines the states, lose reasons, maps and scenes that the mission code shares, with fixed
 * numbers because other code casts to and from them.
 */
#pragma once
#include <cstdint>

namespace ls {

enum class GameplayState : int32_t { OnGoing = 0, Won = 1, Revive = 2, Lose = 3 };
enum class LoseType : int32_t { OutOfAmmo = 0, PlayerDied = 1, CiviKilled = 2 };
// LoadMissions casts a position in {"River", "Town"} to this type, so the numbers must keep that
// order.
enum class MissionLevelTypes : int32_t { River = 0, Town = 1 };

// Scene build indices.
enum class SceneNames : int32_t { Splash = 0, MainMenu = 1, Controller = 2, MapRiver = 3, MapTown = 4 };

const char* ToString(GameplayState s);
const char* ToString(LoseType t);

}  // namespace ls
