#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

// The one-shot sound object figures play when they are hit.
struct FigureSound {
    // A copy of `soundTemplate` (inactive, with an AudioSource and an AutoDisablerOrDestroyer) at `at`,
    // given a clip drawn from `clips`, set to go 0.25 s after the clip ends, then shown so it plays.
    // Nothing when the template or the list is empty.
    static GameObject* PlayRandom(const Prefab& soundTemplate, const std::vector<AudioClipPtr>& clips,
                                  const glm::vec3& at);
};

}  // namespace ls
