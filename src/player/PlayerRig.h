#pragma once
#include "platform/core/GameObject.h"

namespace ls {

class Animator;
class CharacterPresetSelectionScript;
class ControllerManager;
class EnemyDetectionSystem;

// What the controller scene's builder needs back from the player rig.
struct PlayerRigParts {
    Ref<Animator> playerAnimator;
    Ref<CharacterPresetSelectionScript> preset;
    Ref<ControllerManager> controller;
    Ref<EnemyDetectionSystem> detection;  // the aim dot's colours
};

// Builds the player at the post inside the controller scene: the controller with its references, the
// hidden player figure with the camera and aim rig, the input manager, the weapons, the touch controls in
// `controllerCanvas` and the health bar, hurt flash, scope and aim dot in `hudCanvas`.
PlayerRigParts BuildPlayerRig(GameObject* controllerCanvas, GameObject* hudCanvas);

}  // namespace ls
