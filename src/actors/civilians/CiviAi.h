#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

class Animator;
class CharacterPresetSelectionScript;
class CiviHitBox;

// A civilian: walks its route, freezes scared when a shot lands near it, cheers at a win, and loses the
// mission when shot; a revive brings it back.
class CiviAi : public Component {
    LS_COMPONENT(CiviAi)
public:
    Ref<Animator> myAnimator;  // bools "Scared" and "Move"; triggers "Death", "Revived", "Cheering"
    float DestroyDelay = 1.5f;
    std::vector<Ref<GameObject>> MovePoints;
    float MoveSpeed = 1.0f;
    float MoveRotationSpeed = 1.0f;
    std::vector<Ref<CiviHitBox>> myBodyPartsHitBoxs;
    Prefab AudioSourcePrefab;  // an inactive one-shot sound object with an AutoDisablerOrDestroyer
    std::vector<AudioClipPtr> HurtSounds;
    Ref<Component> HighlighterEffectScript;  // the outline highlight, if any
    Ref<CharacterPresetSelectionScript> characterPresetSelectionScript;

    bool IsDead = false;
    bool IsScared = false;
    bool IsCheering = false;  // final
    bool CanMove = false;
    bool IsMoving = false;
    int MoveIndex = -1;  // -1: no route
    float DistanceFromCurrentMovePoint = 0.0f;

    // The spawner hands over the spawn point's route; walking starts at once.
    void CiviMoveSetup(const std::vector<Ref<GameObject>>& MovePointsX);
    // true on a living civilian: scared and frozen; otherwise free to walk.
    void SetCiviAlert(bool Value);
    // Shot: dies and loses the mission.
    void GetDamage(CiviHitBox* hitBoxX);

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void Cheer();
    void Revive();
    void StartWalking();
    Routine MoveLoop();
    GameObject* CurrentMovePoint() const;
    void RefreshDistance();

    uint64_t walkRoutine_ = 0;  // the walking routine, while it runs
    bool Walking() const;
};

}  // namespace ls
