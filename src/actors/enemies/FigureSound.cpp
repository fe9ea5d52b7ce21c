#include "actors/enemies/FigureSound.h"

#include "actors/AutoDisablerOrDestroyer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace ls {

GameObject* FigureSound::PlayRandom(const Prefab& soundTemplate, const std::vector<AudioClipPtr>& clips,
                                    const glm::vec3& at) {
    if (!soundTemplate || clips.empty()) return nullptr;
    const AudioClipPtr& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    if (!clip) return nullptr;
    GameObject* go = Engine::Get().Instantiate(soundTemplate, at, glm::quat(1, 0, 0, 0));
    if (!go) return nullptr;
    if (auto* source = go->GetComponent<AudioSource>()) source->clip = clip;
    if (auto* timer = go->GetComponent<AutoDisablerOrDestroyer>()) timer->DelayToCheck = clip->length + 0.25f;
    go->SetActive(true);
    return go;
}

}  // namespace ls
