#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace ls {

// An enemy's gun settings, held by value inside EnemyAi.
struct EnemyGunData {
    bool ShootCheck = true;              // the next shot may be scheduled (read every frame, so first)
    Prefab BulletToSpwan;                // carries an AiBulletScript
    Ref<GameObject> BulletSpwanPoint;    // the muzzle: bullets start at its position and rotation
    Ref<GameObject> MuzzleFlashPoint;    // may be absent; shown on each shot and hides itself
    Ref<GameObject> Target;              // where the scheduled bullet flies
    float ShootDelay = 1.5f;             // the fixed delay, or the last random one
    bool RandomShootDelayCheck = false;  // draw every delay at random
    float MaxShootDelay = 3.0f;
    float MinShootDelay = 1.0f;

    // The fixed delay, or a fresh draw in [MinShootDelay, MaxShootDelay] that is also kept in ShootDelay.
    float GetShootDelay();
};

}  // namespace ls
