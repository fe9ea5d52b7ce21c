#pragma once
#include "platform/core/Prefab.h"

namespace ls {

// The templates of every figure and prop a mission spawns, built from the figure and shop content.
//
// A human figure's root carries an Animator (FigureParams), its FigurePose and a
// CharacterPresetSelectionScript; its children, one per FigurePart ("Head", "Torso", "UpperArmL", ...,
// "LowerLegR"), are placed and drawn from content/models/human.gltf and each carry a hit-box collider on the
// figure's layer (EnemyHitBox, CiviHitBox or Player) and a kinematic Rigidbody, joined to the part they hang
// from with a CharacterJoint for the ragdoll. Preset 0 is shown as built.
//
// Behaviours (EnemyAi, CiviAi, TrapAi, ExplosiveScript, FlyingBoxScript, the hit boxes) are added to these
// templates where FigureTemplates.cpp marks them.
const Prefab& EnemyPrefab();
// The enemy's shape, bigger and with the boss presets.
const Prefab& BossPrefab();
// The boss's figure with its looks and rifle and nothing that acts, for pictures of it: its parts on the
// "Ignore Raycast" layer, so no shot or blast ever meets it.
const Prefab& BossPortraitPrefab();
const Prefab& CivilianPrefab();
// A captive figure in a cage whose "Lock_N" children (layer TrapRelease) set it free.
const Prefab& TrapPrefab();
// A red barrel (collider on the Explosive layer) with its inactive "Piece_N" children, the pieces it breaks
// into: each has a kinematic Rigidbody and a collider, to be shown when the barrel blows.
const Prefab& BarrelPrefab();
// The player's figure: every skin of the "Characters" list as a preset, every "Hats" item under the head
// ("Hat_N") and every "Guns" item under "GunHolder" ("Gun_N"), with "EnemyLookAtPos" and
// "EnemyBulletTargetPos" children for the enemies to aim at.
const Prefab& PlayerModelPrefab();
// The player's figure in one "Characters" skin, with one "Hats" item on its head (none when out of the
// list), nothing that acts and its parts on "Ignore Raycast": for pictures of shop items.
GameObject* BuildDressedFigure(int skin, int hat);
// The menu's model: the player's figure.
const Prefab& MenuModelPrefab();
// The flying bonus box: "FlyingBox" (tagged hit collider "HitBox" on the FlyingBox layer, kinematic
// "Panel_N" pieces with disabled colliders and a glowing material, "ExplotionPoint") and the "FlyingDrop"
// marker.
const Prefab& FlyingBoxPrefab();

}  // namespace ls
