#pragma once
#include <glm/glm.hpp>
#include <string>

namespace ls {

class GameObject;

// The headless runner's player steps:
//   aim-at NAME   turns the aim rig so that the camera's centre ray passes through the object named NAME
//                 (see FindAimTarget and AimPointOf); fails when there is no such object, no aim rig, or
//                 the rig's limits keep the ray off it. The weapon's scatter still applies to the shot.
void RegisterPlayerScenarioSteps();

// NAME as a path from a root ("Enemies/Enemy_0"), inactive objects included as GameObject::Find does;
// failing that, the first object so named that is active in the hierarchy, searched depth first from the
// roots in creation order. Objects being destroyed are skipped. Null when there is none.
GameObject* FindAimTarget(const std::string& name);

// Where to aim on an object: a figure's "Torso" (its hit box's centre), else the centre of the object's own
// collider, else its position.
glm::vec3 AimPointOf(const GameObject& target);

}  // namespace ls
