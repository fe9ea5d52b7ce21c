#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

class Animator;
class CharacterPresetSelectionScript;
class TrapHitBox;

// A captive in a trap: shooting a release part frees it (counted as rescued), shooting the captive loses
// the mission; a revive puts the captive back in the trap.
class TrapAi : public Component {
    LS_COMPONENT(TrapAi)
public:
    Ref<Animator> myAnimator;  // triggers "Death", "Revived", "Cheering"
    float DestroyDelay = 1.5f;
    std::vector<Ref<TrapHitBox>> myBodyPartsHitBoxs;  // the captive's parts and the release parts
    Prefab AudioSourcePrefab;
    std::vector<AudioClipPtr> HurtSounds;
    Ref<Component> HighlighterEffectScript;
    Ref<CharacterPresetSelectionScript> characterPresetSelectionScript;

    bool IsDead = false;      // shot or freed: ignores further hits
    bool IsCheering = false;  // freed; final

    void GetDamage(TrapHitBox* hitBoxX, bool IsTrapReleseObject);

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
};

}  // namespace ls
