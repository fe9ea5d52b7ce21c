#pragma once
#include <string>
#include <vector>

#include "actors/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

// An explosive barrel. When shot (or caught in another barrel's blast) it breaks into its pieces, kills
// every enemy within ExplotionRadius as an explosive kill, sets off the other barrels in range and
// disappears.
class ExplosiveScript : public Component {
    LS_COMPONENT(ExplosiveScript)
public:
    float ExplotionRadius = 5.0f;
    float ExplosionForce = 5.0f;
    float ExplosionForceUpwards = 0.25f;
    // Layers the blast searches: enemies' hit boxes and other barrels.
    int layer = GameLayers::BlastMask;
    Prefab ExplosionFX;  // may be empty
    // The barrel's pieces, children of it until the blast.
    std::vector<Ref<GameObject>> BrokenParts;
    bool BrokenPartsShouldDestroy = false;
    float TimeDelayBrokenPartsShouldDestroy = 0.0f;
    bool IsUsed = false;
    Ref<Component> HighlighterEffectScript;  // outline highlight, may be absent
    // The blast's sound: an inactive one-shot sound template (AudioSource + AutoDisablerOrDestroyer) and
    // the name of the clip it plays from the game's clip library. Either empty means a silent blast.
    Prefab AudioSourcePrefab;
    std::string ExplosionSoundClip;

    // Blows the barrel up; only the first call acts.
    void ExplodeObject();

    void DumpState(nlohmann::json& out) const override;

private:
    void SeparateBrokenParts(const glm::vec3& centre);
    void PlayExplosionSound(const glm::vec3& at);
};

}  // namespace ls
