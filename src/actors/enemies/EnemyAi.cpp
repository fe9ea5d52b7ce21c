#include "actors/enemies/EnemyAi.h"

#include <nlohmann/json.hpp>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureParams.h"
#include "actors/OneShotSound.h"
#include "actors/enemies/AiBulletScript.h"
#include "actors/enemies/EnemyHitBox.h"
#include "actors/enemies/RouteWalker.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/ControllerManager.h"

namespace ls {

void EnemyAi::Start() {
    // The spawner sets IsBoss and BossPresetToUse right after creating the boss, so the look is chosen here
    // rather than when the object wakes. A random look the spawner already drew is kept, so the figure does
    // not change clothes between its first two frames.
    CharacterPresetSelectionScript* looks = characterPresetSelectionScript.get();
    if (IsBoss) {
        Debug::Log("Boss Preset Setting");
        if (looks) looks->SetPreset(BossPresetToUse);
    } else if (looks && looks->PresetInUseIndex < 0) {
        looks->SetRandomPreset();
    }
    for (const Ref<EnemyHitBox>& box : myBodyPartsHitBoxs)
        if (EnemyHitBox* b = box.get()) b->myEnemyAi = this;
}

void EnemyAi::Update() {
    if (IsDead) return;
    if (GameManager* gm = GameManager::instance.get()) {
        // Once the mission is won or lost the enemies go back to their rounds; a revive leaves them calm.
        if (gm->gameplayState != GameplayState::OnGoing) {
            IsShooting = false;
            CanMove = true;
        } else if (IsShooting) {
            ShootingStep();
        }
    }
    // An animator on this object that nothing touched since "Alert" was set on it still holds it, and
    // it need not even be read.
    if (alertHere_ && alertShown_ == IsShooting && myAnimator.LifeUnchecked().get() == alertLife_ &&
        gameObject()->componentsVersion() == alertObjectVersion_)
        return;
    ShowAlert();
}

void EnemyAi::ShowAlert() {
    alertHere_ = false;
    Animator* a = myAnimator.get();
    if (!a) return;
    // Unchanged since this set it, the animator already holds the value; the lookup is skipped.
    if (alertAnimator_.LifeUnchecked() != myAnimator.LifeUnchecked() || a->changes() != alertChanges_ ||
        alertShown_ != IsShooting) {
        a->SetBool(FigureParams::Alert, IsShooting);
        alertAnimator_ = myAnimator;
        alertLife_ = alertAnimator_.LifeUnchecked().get();
        alertChanges_ = a->changes();
        alertShown_ = IsShooting;
    }
    alertHere_ = a->gameObject() == gameObject();
    alertObjectVersion_ = gameObject()->componentsVersion();
}

void EnemyAi::SetEnemyAlert(bool Value) {
    if (Value && !IsDead) {
        IsShooting = true;
        CanMove = false;
    } else {
        IsShooting = false;
        CanMove = true;
    }
}

// ---------------------------------------------------------------- shooting

namespace {
// Every shooting enemy faces the same point, so its world position is worked out once per write to its
// chain instead of once per enemy.
glm::vec3 LookPointPosition(GameObject* look) {
    static Ref<GameObject> cached;
    static uint64_t cachedVersion = 0;
    static glm::vec3 cachedPoint{0.0f};
    const Transform& t = look->transform();
    const uint64_t version = t.worldVersion();
    if (cached.get() != look || version != cachedVersion) {
        cached = look;
        cachedVersion = version;
        cachedPoint = t.position();
    }
    return cachedPoint;
}
}  // namespace

void EnemyAi::ShootingStep() {
    ControllerManager* cm = ControllerManager::instance.get();
    if (!cm) return;  // no player to face or shoot at
    if (GameObject* look = cm->EnemyLookAtPos.get()) {
        Transform& t = transform();
        const glm::vec3 point = LookPointPosition(look);
        // The same turn from the same place would write the same rotation again.
        if (point != facedPoint_ || t.worldVersion() != facedVersion_) {
            t.LookAt(point);
            facedPoint_ = point;
            facedVersion_ = t.worldVersion();
        }
    }
    EnemyGunData& gun = EnemyGunSettings;
    if (!gun.ShootCheck) return;  // a shot is already on its way
    gun.ShootCheck = false;
    gun.Target = cm->EnemyBulletTargetPos;
    // A delayed call rather than a routine: it survives the figure being hidden, so the gun never jams.
    Invoke("BulletSystem", gun.GetShootDelay(), [this] { BulletSystem(); });
}

void EnemyAi::BulletSystem() {
    if (IsDead) return;
    EnemyGunData& gun = EnemyGunSettings;
    if (GameObject* flash = gun.MuzzleFlashPoint.get()) flash->SetActive(true);
    const Transform* muzzle = gun.BulletSpwanPoint ? &gun.BulletSpwanPoint->transform() : &transform();
    if (gun.BulletToSpwan) {
        GameObject* bullet =
            Engine::Get().Instantiate(gun.BulletToSpwan, muzzle->position(), muzzle->rotation());
        if (AiBulletScript* b = bullet ? bullet->GetComponent<AiBulletScript>() : nullptr)
            b->SetupAiBullet(gun.Target, gameObject());
    }
    gun.ShootCheck = true;
}

// ---------------------------------------------------------------- walking

void EnemyAi::EnemyMoveSetup(const std::vector<Ref<GameObject>>& MovePointsX) {
    MovePoints = MovePointsX;
    if (MovePoints.empty()) return;  // an empty route is no route: the enemy stands
    MoveIndex = 0;
    CanMove = true;
    if (!Walking()) walkRoutine_ = StartCoroutine(MoveLoop());
}

bool EnemyAi::Walking() const {
    return walkRoutine_ != 0 && Engine::Get().IsRoutineRunning(walkRoutine_);
}

GameObject* EnemyAi::CurrentMovePoint() const {
    return RouteWalker::PointAt(MovePoints, MoveIndex);
}

void EnemyAi::RefreshDistance() {
    DistanceFromCurrentMovePoint = RouteWalker::DistanceTo(transform(), CurrentMovePoint());
}

Routine EnemyAi::MoveLoop() {
    Debug::Log("Enemy Move Loop Started");
    RefreshDistance();
    while (!IsDead) {
        if (!CanMove) {
            co_await WaitForSeconds(2.0f);
        } else if (DistanceFromCurrentMovePoint > RouteWalker::kArrivedDistance) {
            DistanceFromCurrentMovePoint = RouteWalker::Step(transform(), CurrentMovePoint(), MoveSpeed,
                                                             MoveRotationSpeed, Time::deltaTime());
            IsMoving = true;
            if (Animator* a = myAnimator.get()) a->SetBool(FigureParams::Move, true);
            co_await NextFrame();
        } else {
            IsMoving = false;
            if (Animator* a = myAnimator.get()) a->SetBool(FigureParams::Move, false);
            co_await WaitForSeconds(RouteWalker::PauseAtPoint());
            if (IsDead) break;
            MoveIndex = RouteWalker::Next(MoveIndex, MovePoints.size());
            RefreshDistance();
        }
    }
    Debug::Log("Enemy Died Move Loop Ended");
    co_await NextFrame();
}

// ---------------------------------------------------------------- death

void EnemyAi::GetDamage(EnemyHitBox* hitBoxX, bool IsExplosiveShot) {
    if (IsDead) return;
    IsDead = true;
    if (Animator* a = myAnimator.get()) a->SetEnabled(false);
    if (Component* h = HighlighterEffectScript.get()) h->SetEnabled(false);
    const bool head = hitBoxX && hitBoxX->IsHead;
    if (head) Debug::Log("Hitbox hit is Head, Code Here");

    // Ragdoll: the joints keep the parts together while they fall.
    for (const Ref<Rigidbody>& part : myBodyParts)
        if (Rigidbody* rb = part.get()) rb->SetKinematic(false);

    if (hitBoxX) {
        Debug::Log("Force Added on body part : " + hitBoxX->gameObject()->name);
        Rigidbody* rb = hitBoxX->GetComponent<Rigidbody>();
        if (!rb) rb = hitBoxX->GetComponentInParent<Rigidbody>();
        ControllerManager* cm = ControllerManager::instance.get();
        GameObject* look = cm ? cm->EnemyLookAtPos.get() : nullptr;
        if (rb && look) rb->AddForce(-look->transform().position(), OnKillPushbackType);
    }

    DropGun();
    OneShotSound::PlayRandom(AudioSourcePrefab, HurtSounds, transform().position());
    Debug::Log("Enemy Is Hit");
    // Counted at once, so a barrel's kills are in before the shot's game check. The removal is a delayed
    // destroy, which also happens to a figure that is hidden meanwhile.
    if (GameManager* gm = GameManager::instance.get()) {
        gm->AddKillToCounter(head, IsExplosiveShot, IsBoss);
        gm->EnemyKilled();
    }
    Destroy(gameObject(), DestroyDelay);
}

void EnemyAi::DropGun() {
    GameObject* gun = EnemyGunHolderBase.get();
    if (!gun) return;
    Rigidbody* rb = gun->GetComponent<Rigidbody>();
    if (!rb) rb = gun->AddComponent<Rigidbody>();
    rb->SetKinematic(false);
    if (Collider* col = gun->GetComponent<Collider>()) col->SetEnabled(true);
    if (auto* remover = gun->GetComponent<AutoDisablerOrDestroyer>()) {
        remover->DelayToCheck = DestroyDelay;
        remover->SetEnabled(true);
    }
    gun->transform().SetParent(nullptr, true);
}

void EnemyAi::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["IsBoss"] = IsBoss;
    out["BossPresetToUse"] = BossPresetToUse;
    out["IsShooting"] = IsShooting;
    out["IsDead"] = IsDead;
    out["CanMove"] = CanMove;
    out["IsMoving"] = IsMoving;
    out["MoveIndex"] = MoveIndex;
    out["MovePoints"] = static_cast<int>(MovePoints.size());
    out["DistanceFromCurrentMovePoint"] = DistanceFromCurrentMovePoint;
    out["ShootCheck"] = EnemyGunSettings.ShootCheck;
    out["ShootDelay"] = EnemyGunSettings.ShootDelay;
}

}  // namespace ls
