/*
 * Drives the player through a mission. SetupController fills the level, then dresses and arms the
 * figure, and StartUpGamePlay switches the input on. A press then sets WeaponDrawn; a release
 * clears it, starts the cooldown and fires. Update follows that flag by stepping the field of view
 * towards the zoomed or the wide value, and LateUpdate glides the camera to the matching anchor
 * unless a slow-motion view takes precedence. CanShoot is cleared by the draw and set again when
 * the cooldown coroutine ends, just before GameManager's check.
 */
#include "player/ControllerManager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/EnemySpawner.h"
#include "actors/ExtrasSpwaner.h"
#include "audio/VibrationManager.h"
#include "mission/GameManager.h"
#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/Camera.h"
#include "platform/video/VideoSystem.h"
#include "player/FiringManager.h"
#include "player/InputControlManager.h"
#include "progress/GameDataHandler.h"

namespace ls {

namespace {
// Repeated float steps drift off the limit by a few ten-thousandths; landing on it keeps the number of
// zoom frames what the step size promises.
float SnapTo(float value, float limit, float step) {
    // The tolerance is a hundredth of a step: with step 0.1 a value of 30.0004 becomes 30, while
    // 30.1 is left alone. Without it the zoom from 60 to 30 could need a 301st frame.
    return std::fabs(value - limit) <= std::fabs(step) * 0.01f ? limit : value;
}
}  // namespace

// ---------------------------------------------------------------- set-up

void ControllerManager::SetupController() {
    LevelDataHandler* level = LevelDataHandler::instance.get();
    LevelDataSet* L = level ? level->CurrentMissionData.get() : nullptr;
    // Without a layout only the spawning and the placing of the figure are skipped; dressing,
    // arming and health below still run.
    if (!L) Debug::LogError("<color=red>No level layout for the player set-up; nothing is spawned</color>");

    if (L) {
        if (EnemySpawner* s = EnemySpawner::instance.get())
            s->SpwanEnemiesAndBoss(L->EnemySpwanPoints, L->BossSpwanPoints, L->BossPresetToUse,
                                   L->BossSpirte);
        else
            Debug::LogError("<color=red>No EnemySpawner in the scene; the mission has no enemies</color>");
        if (ExtrasSpwaner* s = ExtrasSpwaner::instance.get())
            s->SpawnExtras(L->CivilianSpwanPoints, L->BarrelSpwanPoints, L->TrapSpwanPoints);
        else
            Debug::LogError("<color=red>No ExtrasSpwaner in the scene; the mission has no extras</color>");
        if (PlayerGfxBase && L->PlayerStartPosition) {
            const Transform& start = L->PlayerStartPosition->transform();
            PlayerGfxBase->transform().SetPositionAndRotation(start.position(), start.rotation());
        }
    }

    // Index 0 is the first item, and it stays in force in testing mode or when there is no
    // GameDataHandler.
    int preset = 0, hat = 0, gun = 0, weapon = 0;
    if (level && level->IsTestingMode) {
        Debug::Log("Level Testing Mode Is Active, Controller Manager");
    } else if (GameDataHandler* data = GameDataHandler::instance.get()) {
        preset = data->GetSelectedItemDataOf("Characters");
        hat = data->GetSelectedItemDataOf("Hats");
        gun = data->GetSelectedItemDataOf("Guns");
        // One saved index picks both the gun the figure shows and the weapon that fires, so the
        // two lists must keep the same order.
        weapon = gun;
    } else {
        Debug::LogError("<color=red>No GameDataHandler; the player wears the first items</color>");
    }
    if (CharacterPresetSelectionScript* look = characterPresetSelectionScript.get()) {
        look->SetPreset(preset);
        look->SetHat(hat);
        look->SetGun(gun);
    }

    if (FiringManager* f = FiringManager::instance.get())
        f->SelectWeapon(weapon);
    else
        Debug::LogError("<color=red>No FiringManager in the scene; the player cannot fire</color>");

    if (PlayerGfxBase) PlayerGfxBase->SetActive(true);
    SetHealth(MaxHealth, false);
}

void ControllerManager::StartUpGamePlay() {
    if (InputControlManager* input = myInputControlManager.get()) input->gameObject()->SetActive(true);
    if (auto* video = Engine::Get().GetModule<VideoSystem>()) video->ShowControlsHint();
}

// ---------------------------------------------------------------- the aim cycle

void ControllerManager::DrawWeapon() {
    if (WeaponDrawn) return;
    WeaponDrawn = true;
    // Closes the gate against further presses. ResettingCheckProcess reopens it after a shot, and
    // InputControlManager does so when it lowers the weapon without one.
    CanShoot = false;
}

// Does not test WeaponDrawn itself, so callers must, or a release with nothing raised would fire.
// The cooldown starts before Fire, so CanShoot comes back after 0.5 seconds even if no weapon
// could fire.
void ControllerManager::ReleaseWeapon() {
    WeaponDrawn = false;
    ResetShootCheck(0.5f);
    if (FiringManager* f = FiringManager::instance.get()) f->Fire();
}

void ControllerManager::OnShootDownCall() {
    if (!CanShoot) return;
    DrawWeapon();
    if (GameManager* gm = GameManager::instance.get()) gm->CheckTutorial2();
}

void ControllerManager::OnShootUpCall() {
    if (WeaponDrawn) ReleaseWeapon();
}

void ControllerManager::ResetShootCheck(float Delay) {
    StartCoroutine(ResettingCheckProcess(Delay));
}

Routine ControllerManager::ResettingCheckProcess(float Delay) {
    co_await WaitForSeconds(Delay);
    CanShoot = true;
    if (GameManager* gm = GameManager::instance.get()) gm->GameCheckCall();
}

// ---------------------------------------------------------------- zoom and camera

void ControllerManager::ShowScope(bool show) {
    // Update asks for the same state on many frames in a row; the comparison limits SetActive to
    // real changes.
    if (GameObject* scope = ScopeBaseObject.get(); scope && scope->activeSelf() != show)
        scope->SetActive(show);
}

void ControllerManager::TurnScopeRotater(const glm::vec3& euler) {
    if (RectTransform* r = ScopeRotater.get()) r->transform().Rotate(euler, false);
}

void ControllerManager::Update() {
    // One step per frame on purpose: the zoom speed is tied to frames, not to time.
    if (WeaponDrawn) {
        // Steps from wherever the view stands, so a draw during the zoom-out turns back midway. At
        // 0.1 a step the full way from 60 to 30 takes 300 frames.
        if (CurrentCameraFovValue > ZoomInCameraFovValue) {
            ShowScope(true);
            CurrentCameraFovValue = SnapTo(CurrentCameraFovValue - CameraFovValueIncrimenter,
                                           ZoomInCameraFovValue, CameraFovValueIncrimenter);
            TurnScopeRotater(ScopeRotaterRotationMulti);
        }
        if (CurrentCameraFovValue <= ZoomInCameraFovValue) ShowScope(true);
    } else {
        if (CurrentCameraFovValue < ZoomOutCameraFovValue) {
            CurrentCameraFovValue = SnapTo(CurrentCameraFovValue + CameraFovValueIncrimenter,
                                           ZoomOutCameraFovValue, CameraFovValueIncrimenter);
            TurnScopeRotater(-ScopeRotaterRotationMulti);
        }
        // The comparison is with the zoomed-in value, so after a full zoom the scope goes on the
        // first frame, at 30.1, not on reaching 60.
        if (CurrentCameraFovValue >= ZoomInCameraFovValue) ShowScope(false);
    }
    if (Camera* cam = PlayerCamera.get()) cam->fieldOfView = CurrentCameraFovValue;
}

void ControllerManager::LateUpdate() {
    GameObject* anchor = nullptr;
    // The follow point wins over the bullet view, and both win over the aim cycle. If the chosen
    // anchor is unset, the camera stays where it is.
    if (SlowMoCameraFollowPoint) {
        anchor = SlowMoCameraFollowPoint.get();
        LerpWithScaledTime = false;
    } else if (LookAtSlowMoBullet) {
        anchor = SlowMoCameraPos.get();
        LerpWithScaledTime = false;
    } else {
        anchor = WeaponDrawn ? AimCameraPos.get() : MainCameraPos.get();
        LerpWithScaledTime = true;
    }
    Camera* cam = PlayerCamera.get();
    if (!cam || !anchor) return;

    Transform& t = cam->transform();
    // Reparenting with the world pose kept turns the distance to a new anchor into a local offset,
    // which the slerps below shrink. Otherwise the camera would jump at each change of anchor.
    t.SetParent(&anchor->transform(), true);
    // In slow motion the scaled frame time is almost nothing, so the glide counts frames instead.
    const float f = LerpWithScaledTime ? Time::deltaTime() * LerpDelayForCamera : SlowMoLerpDelayForCamera;
    // `f` is the share of the offset covered in this frame: at 60 frames a second 4.5 / 60 =
    // 0.075, in slow motion 0.1 unless drawn at random.
    t.SetLocalPosition(Vec::Slerp(t.localPosition(), Vec::zero, f));
    t.SetLocalRotation(Quat::Slerp(t.localRotation(), Quat::identity, f));
}

void ControllerManager::SetSlowMoCameraPos(Ref<GameObject> SlowMoCameraPosX) {
    // Drawn once per call, not per frame, so the glide keeps one speed until the next call.
    if (RandomSlowMoLerp) SlowMoLerpDelayForCamera = Random::Range(MinRandomSlowMo, MaxRandomSlowMo);
    SlowMoCameraFollowPoint = SlowMoCameraPosX;
    LookAtSlowMoBullet = false;
}

// A follow point that is set stays set, and LateUpdate then prefers it to SlowMoCameraPos. The
// camera is turned to the object once, here.
void ControllerManager::SetCameraLookAtSlowMoBullet(Ref<GameObject> SlowMoCameraPosX) {
    LookAtSlowMoBullet = true;
    if (Camera* cam = PlayerCamera.get(); cam && SlowMoCameraPosX)
        cam->transform().LookAt(SlowMoCameraPosX->transform().position());
}

// ---------------------------------------------------------------- health

void ControllerManager::PlayerTakeDamage(float Damage) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->gameplayState != GameplayState::OnGoing) return;
    if (!DontTakeDamage) {
        SetHealth(CurrentHealth - Damage, false);
        if (VibrationManager::instance) VibrationManager::instance->VibrateOnPlayerHurt();
    }
    // Stands outside the test above, so a player who takes no damage still sees the hit.
    if (Animator* a = DamageAnim.get()) a->SetTrigger("Hit");
    if (CurrentHealth <= 0.0f) gm->GameEnd_Lose(LoseType::PlayerDied);
}

// With MaxHealth 100, health 25 fills 0.25 of the bar and -10 fills none, while CurrentHealth
// keeps the -10. A MaxHealth of 0 gives an empty bar instead of a division by zero.
void ControllerManager::SetHealth(float HealthX, bool PlayerIsHit) {
    CurrentHealth = HealthX;
    if (Image* bar = HealthFill.get()) {
        // Health may go below zero; the bar just shows empty then.
        const float fill = MaxHealth > 0.0f ? HealthX / MaxHealth : 0.0f;
        bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
    }
}

void ControllerManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CurrentHealth"] = CurrentHealth;
    out["MaxHealth"] = MaxHealth;
    out["DontTakeDamage"] = DontTakeDamage;
    out["WeaponDrawn"] = WeaponDrawn;
    out["CanShoot"] = CanShoot;
    out["CurrentCameraFovValue"] = CurrentCameraFovValue;
    out["LookAtSlowMoBullet"] = LookAtSlowMoBullet;
    out["SlowMoCameraFollowPoint"] = SlowMoCameraFollowPoint ? SlowMoCameraFollowPoint->Path() : "";
    out["LerpWithScaledTime"] = LerpWithScaledTime;
}

}  // namespace ls
