/*
 * StartupSlowmoBullet records the target and the hit, then LateUpdate moves the bullet frame by
 * frame through one-way flags: the camera gets on, the follow point is left behind, the bullet
 * arrives. DestroyBullet restores the time scale and gives the stored hit to the selected weapon,
 * and GiveBackCamera later ends the slow-motion state and removes the objects. Startup has to come
 * first, since the distances that LateUpdate compares are set there.
 */
#include "player/SlowMotionBullet.h"

#include <nlohmann/json.hpp>

#include "mission/GameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "player/ControllerManager.h"
#include "player/FiringManager.h"
#include "player/WeaponsScript.h"

namespace ls {

void SlowMotionBullet::StartupSlowmoBullet(glm::vec3 HitPos, const RaycastHit& hitX) {
    Debug::Log("Slow Mo Bullet Created");
    TargetPos = HitPos;
    StartingDistance = CurrentDistance = Vec::Distance(transform().position(), TargetPos);
    // This is a distance still to go, not one flown: from 200 units at 90 percent it is 180, so
    // the camera gets on after the first 20 units.
    CheckingValue = StartingDistance * ChangeCameraAfterPercentage / 100.0f;
    hit = hitX;
    hitCollider = hitX.collider;
    if (GameManager* gm = GameManager::instance.get()) gm->SlowMoActive(true);
    // LookAt has no direction to face when the bullet already sits on its target.
    if (StartingDistance > 0.0f) transform().LookAt(TargetPos);
    if (GameObject* flash = MuzzleFlashObject.get()) {
        flash->SetActive(true);
        // Detached so that the flash stays at the muzzle instead of flying along with the bullet.
        flash->transform().SetParent(nullptr, true);
    }
}

void SlowMotionBullet::LateUpdate() {
    if (BulletReached) return;
    ControllerManager* cm = ControllerManager::instance.get();
    // CurrentDistance was measured before the previous frame's step, so these tests lag the
    // bullet's real position by one move.
    if (CurrentDistance < CheckingValue && !SlowMoCameraDone) {
        if (cm) {
            cm->SetSlowMoCameraPos(CameraFollowPos);
            cm->SetCameraLookAtSlowMoBullet(gameObject());
        }
        SlowMoCameraDone = true;
        return;
    }
    // A quarter of the camera distance: with CheckingValue 180 the follow point is let go below 45
    // units. SlowMoCameraClearance waits for this loss of the parent before it places the point.
    if (CurrentDistance < CheckingValue * 0.25f && !CameraPosRemoveDone) {
        CameraPosRemoveDone = true;
        if (GameObject* follow = CameraFollowPos.get()) follow->transform().SetParent(nullptr, true);
        return;
    }
    if (CurrentDistance <= kArrivalDistance) {
        DestroyBullet();
        return;
    }
    // Whatever else touched the time scale meanwhile, the flight runs slow.
    Time::SetTimeScale(kSlowMoTimeScale);
    const glm::vec3 here = transform().position();
    CurrentDistance = Vec::Distance(here, TargetPos);
    if (SlowMoCameraDone) {
        transform().SetPosition(Vec::MoveTowards(here, TargetPos, ReachTargetTime));
        return;
    }
    if (cm) cm->SetCameraLookAtSlowMoBullet(gameObject());
    // Before the camera rides, the flight starts slowly and speeds up: with the defaults the first
    // steps are 1/100, 1/99 and 1/98 of a unit. The divisor stops falling at 1, and the ramp is
    // dropped altogether once the camera is on.
    transform().SetPosition(Vec::MoveTowards(here, TargetPos, ReachTargetTime / ReachTargetTimeMultiplier));
    if (ReachTargetTimeMultiplier > 1.0f) ReachTargetTimeMultiplier -= 1.0f;
}

void SlowMotionBullet::DestroyBullet() {
    // Set first: it stops LateUpdate from slowing time again and tells OnDestroy that the time
    // scale has been dealt with.
    BulletReached = true;
    Time::SetTimeScale(1.0f);
    for (auto& g : BulletGfxObjects)
        if (GameObject* gfx = g.get()) gfx->SetActive(false);
    FiringManager* firing = FiringManager::instance.get();
    WeaponsScript* weapon = firing ? firing->SelectedWeapon.get() : nullptr;
    // The weapon is looked up on arrival, not at the trigger, so either it or the collider may be
    // missing by now; the camera is given back all the same.
    if (weapon && hitCollider)
        weapon->HitEnemy(hit);
    else
        Debug::LogWarning("<color=yellow>Slow Mo Bullet reached a target that is gone</color>");
    Invoke("GiveBackCamera", 1.5f, [this] { GiveBackCamera(); });
}

void SlowMotionBullet::GiveBackCamera() {
    if (GameManager* gm = GameManager::instance.get()) gm->SlowMoActive(false);
    // The controller lets go of the follow point before that object is due to be destroyed.
    if (ControllerManager* cm = ControllerManager::instance.get()) cm->SetSlowMoCameraPos(nullptr);
    if (GameObject* follow = CameraFollowPos.get()) Destroy(follow, 1.0f);
    Destroy(gameObject(), 2.0f);
}

// The exact comparison leaves alone a time scale that something else has set since.
void SlowMotionBullet::OnDestroy() {
    // Removed before it arrived (the mission's scenes went away): do not leave the game crawling.
    if (!BulletReached && Time::timeScale() == kSlowMoTimeScale) Time::SetTimeScale(1.0f);
}

void SlowMotionBullet::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["TargetPos"] = {TargetPos.x, TargetPos.y, TargetPos.z};
    out["StartingDistance"] = StartingDistance;
    out["CurrentDistance"] = CurrentDistance;
    out["CheckingValue"] = CheckingValue;
    out["ReachTargetTimeMultiplier"] = ReachTargetTimeMultiplier;
    out["BulletReached"] = BulletReached;
    out["SlowMoCameraDone"] = SlowMoCameraDone;
    out["CameraPosRemoveDone"] = CameraPosRemoveDone;
}

}  // namespace ls
