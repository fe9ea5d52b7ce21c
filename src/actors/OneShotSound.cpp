/*
 * Plays a clip by copying a sound template, fitting the copy with the clip and a matching removal
 * delay, and showing it. The name overload looks the clip up in the shared library and PlayRandom
 * picks one from a list; both end in the Play that takes a clip, which does the set-up. Callers
 * may pass their own template or the shared one from Template.
 */
#include "actors/OneShotSound.h"

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/GameLayers.h"
#include "audio/ClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace ls {

namespace {
GameObject* BuildTemplate() {
    GameObject* go = GameObject::Create("OneShotSound");
    go->layer = GameLayers::IgnoreRaycast;
    auto* source = go->AddComponent<AudioSource>();
    // With this set, showing a copy is what starts its clip; Play makes no separate call to start
    // it.
    source->playOnAwake = true;
    source->outputAudioMixerGroup = "Sfx";
    source->spatialize = true;
    auto* remover = go->AddComponent<AutoDisablerOrDestroyer>();
    remover->IsToDestroy = true;
    go->SetActive(false);
    return go;
}
}  // namespace

const Prefab& OneShotSound::Template() {
    // A function-local static: the prefab is made on the first call, and the returned reference
    // stays valid for later callers.
    static const Prefab p{"OneShotSound", [] { return BuildTemplate(); }};
    return p;
}

GameObject* OneShotSound::Play(const Prefab& soundTemplate, std::string_view clipName, const glm::vec3& at) {
    // Tested before the lookup, so an empty template or name returns quietly; the warning is kept
    // for a name the library lacks.
    if (!soundTemplate || clipName.empty()) return nullptr;
    AudioClipPtr clip = ClipLibrary::Shared().Get(clipName);
    if (!clip) {
        Debug::LogWarning("No sound clip named " + std::string(clipName));
        return nullptr;
    }
    return Play(soundTemplate, clip, at);
}

GameObject* OneShotSound::Play(const Prefab& soundTemplate, const AudioClipPtr& clip, const glm::vec3& at) {
    if (!soundTemplate || !clip) return nullptr;
    GameObject* go = Engine::Get().Instantiate(soundTemplate, at, Quat::identity);
    if (!go) return nullptr;
    auto* source = go->GetComponent<AudioSource>();
    if (!source) {
        // Without a source the copy could not sound, so it is removed rather than left in the
        // scene.
        Destroy(go);
        return nullptr;
    }
    // Whatever the template's state, the copy must be hidden while it is set up so the new delay applies.
    go->SetActive(false);
    source->clip = clip;
    // The delay must be in place before the copy is shown. A 1.5 s clip gives 1.75 s. A template
    // without a remover still plays, but nothing here removes its copy.
    if (auto* remover = go->GetComponent<AutoDisablerOrDestroyer>())
        remover->DelayToCheck = clip->length + 0.25f;
    go->SetActive(true);
    return go;
}

GameObject* OneShotSound::PlayRandom(const Prefab& soundTemplate, const std::vector<AudioClipPtr>& clips,
                                     const glm::vec3& at) {
    if (clips.empty()) return nullptr;
    // The index is not checked, so this relies on Range leaving out its upper end: of three clips,
    // only 0 to 2 are valid.
    return Play(soundTemplate, clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))],
                at);
}

}  // namespace ls
