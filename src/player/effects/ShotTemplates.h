#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

// A spent case: a small brass physics body on the "Ignore Raycast" layer (shots and alerts pass it by),
// removed a few seconds after it is thrown.
const Prefab& ShellPrefab();
// The mass of that case, so a throw can be sized as an impulse.
inline constexpr float kShellMass = 0.02f;

// A clip of the game's sound library, built once per run and shared; null for an unknown name.
AudioClipPtr WeaponClip(std::string_view name);

// A hidden, glowing flash under `parent` that hides itself `showFor` seconds after it is shown.
GameObject* BuildMuzzleFlash(const std::string& name, Transform* parent, const glm::vec3& localPos,
                             const glm::vec3& localScale, float showFor = 0.06f);

}  // namespace ls
