/*
 * Yields the wait before a shot; a random draw overwrites ShootDelay on each call.
 */
#include "actors/enemies/EnemyGunData.h"

#include "platform/core/Random.h"

namespace ls {

float EnemyGunData::GetShootDelay() {
    if (!RandomShootDelayCheck) return ShootDelay;
    ShootDelay = Random::Range(MinShootDelay, MaxShootDelay);
    return ShootDelay;
}

}  // namespace ls
