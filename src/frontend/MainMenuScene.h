#pragma once

namespace ls {

// Builds the main-menu scene: the header, the main menu with the player's figure, the shop, the level
// map, the exit screen, the empty screen and the settings panel.
void BuildMainMenuScene();

// Cards on the level map.
inline constexpr int kLevelCards = 10;

}  // namespace ls
