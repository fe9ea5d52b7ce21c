#pragma once
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Prefab.h"

namespace ls {

class GameObject;

// Short-lived sound objects (figures, weapons, props): a copy of an inactive sound template that plays a
// clip once when shown and removes itself 0.25 s after the clip ends.
struct OneShotSound {
    // The template: an inactive "OneShotSound" with an AudioSource on the "Sfx" group, placed where the
    // copy is made, and an AutoDisablerOrDestroyer that destroys it.
    static const Prefab& Template();
    // Copies `soundTemplate` at `at`, gives it the library clip `clipName` and a remover delay of the
    // clip's length + 0.25 s, then shows it. nullptr (and nothing made) when the template is empty, the
    // name unknown, or the copy has no AudioSource.
    static GameObject* Play(const Prefab& soundTemplate, std::string_view clipName, const glm::vec3& at);
    static GameObject* Play(const Prefab& soundTemplate, const AudioClipPtr& clip, const glm::vec3& at);
    // A clip drawn at random from `clips`; nothing when the list is empty.
    static GameObject* PlayRandom(const Prefab& soundTemplate, const std::vector<AudioClipPtr>& clips,
                                  const glm::vec3& at);
};

}  // namespace ls
