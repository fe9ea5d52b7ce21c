#pragma once
#include <cstdint>
#include <vector>

#include "actors/enemies/EnemyGunData.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Physics.h"

namespace ls {

class Animator;
class CharacterPresetSelectionScript;
class EnemyHitBox;
class Rigidbody;

// An enemy (or, with IsBoss, the boss): walks its route until a shot lands near it, then faces the player
// and fires homing bullets on its delay; one hit on any hit box kills it as a ragdoll.
class EnemyAi : public Component {
    LS_COMPONENT(EnemyAi)
public:
    // First, what a shooting enemy reads every frame, so it fits the component's first lines.
    Ref<Animator> myAnimator;  // bools "Alert" and "Move"
    bool IsShooting = false;
    bool IsDead = false;
    bool CanMove = false;
    bool IsMoving = false;

private:
    bool alertShown_ = false;
    bool alertHere_ = false;           // that animator is on this object
    uint32_t alertObjectVersion_ = 0;  // the object's componentsVersion() after "Alert" was last set
    glm::vec3 facedPoint_{0.0f};
    uint64_t facedVersion_ = UINT64_MAX;
    const LifeToken* alertLife_ = nullptr;  // alertAnimator_'s, kept beside the rest

public:
    EnemyGunData EnemyGunSettings;  // its ShootCheck, first in it, ends the first line
    float DestroyDelay = 1.5f;      // death to removal; also the dropped gun's lifetime
    bool IsBoss = false;
    int BossPresetToUse = 0;
    std::vector<Ref<GameObject>> MovePoints;
    float MoveSpeed = 1.0f;
    float MoveRotationSpeed = 1.0f;
    Ref<GameObject> EnemyGunHolderBase;
    std::vector<Ref<Rigidbody>> myBodyParts;  // kinematic while alive
    std::vector<Ref<EnemyHitBox>> myBodyPartsHitBoxs;
    ForceMode OnKillPushbackType = ForceMode::Impulse;
    Prefab AudioSourcePrefab;  // an inactive one-shot sound object with an AutoDisablerOrDestroyer
    std::vector<AudioClipPtr> HurtSounds;
    Ref<Component> HighlighterEffectScript;  // the outline highlight, if any
    Ref<CharacterPresetSelectionScript> characterPresetSelectionScript;

    int MoveIndex = -1;  // -1: no route
    float DistanceFromCurrentMovePoint = 0.0f;

    // The spawner hands over the spawn point's route; walking starts at once.
    void EnemyMoveSetup(const std::vector<Ref<GameObject>>& MovePointsX);
    // true on a living enemy: face and shoot the player; otherwise back to walking.
    void SetEnemyAlert(bool Value);
    // The death: ragdoll, push, dropped gun, hurt sound, kill report, removal. A barrel's blast reaches it
    // through EnemyHitBox::GetDamage(true), which counts as an explosive kill.
    void GetDamage(EnemyHitBox* hitBoxX, bool IsExplosiveShot);

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    void ShootingStep();
    void BulletSystem();
    Routine MoveLoop();
    void DropGun();
    GameObject* CurrentMovePoint() const;
    void RefreshDistance();

    uint64_t walkRoutine_ = 0;  // the walking routine, while it runs
    // The point it last turned to and its transform's world version after the turn: an enemy facing a
    // player who stays put has nothing to turn.
    bool Walking() const;
    void ShowAlert();

    Ref<Animator> alertAnimator_;  // the animator "Alert" was last set on, and its change count after
    uint64_t alertChanges_ = 0;
};

}  // namespace ls
