/*
 * Plays a figure's cry by passing the call unchanged to the shared OneShotSound helper.
 */
#include "actors/enemies/FigureSound.h"

#include "actors/OneShotSound.h"

namespace ls {

GameObject* FigureSound::PlayRandom(const Prefab& soundTemplate, const std::vector<AudioClipPtr>& clips,
                                    const glm::vec3& at) {
    return OneShotSound::PlayRandom(soundTemplate, clips, at);
}

}  // namespace ls
