#pragma once

namespace ls {

// Builds the controller scene: the mission's manager, its screens and HUD, the player rig and the
// spawners. It is added on top of a map scene.
void BuildControllerScene();

}  // namespace ls
