#pragma once
#include <glm/glm.hpp>
#include <string>

namespace ls {

class GameObject;

// The headless runner's player steps:
//   aim-at NAME   turns the aim rig so that the camera's centre ray passes through the object named NAME
//                 (see FindAimTarget and AimPointOf); fails when there is no such object, no aim rig, or
//                 the rig's limits keep the ray off it. The weapon's scatter still applies to the shot.
//   look YAW PITCH turns the aim rig to look YAW degrees right of the post's forward and PITCH degrees up;
//                 fails beyond the rig's limits.
void RegisterPlayerScenarioSteps();

class WeaponsCameraRotation;
// A point far along the direction YAW degrees right of the post's forward and PITCH degrees up, from the
// rig's pivot: what `look` aims at.
glm::vec3 LookPoint(const WeaponsCameraRotation& rig, float yaw, float pitch);

// NAME as a path from a root ("Enemies/Enemy_0"), inactive objects included as GameObject::Find does;
// failing that, the first object so named that is active in the hierarchy, searched depth first from the
// roots in creation order. Objects being destroyed are skipped. Null when there is none.
GameObject* FindAimTarget(const std::string& name);

// Where to aim on an object: a figure's "Torso" (its hit box's centre), else the centre of the object's own
// collider, else its position.
glm::vec3 AimPointOf(const GameObject& target);

}  // namespace ls
