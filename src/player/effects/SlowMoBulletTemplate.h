#pragma once
#include "platform/core/Prefab.h"

namespace ls {

// The slow-motion bullet, inactive until started: a visible round with a trail ("BulletGfx", "Trail"),
// the "CameraFollowPos" point behind and above it that the camera rides on, and a "MuzzleFlash" that is
// left behind at the muzzle when the bullet starts. Faces +Z.
const Prefab& SlowMoBulletPrefab();

}  // namespace ls
