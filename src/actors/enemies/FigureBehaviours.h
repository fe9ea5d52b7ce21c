#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Prefab.h"

namespace ls {

struct FigureBody;

// The behaviours of the mission's figures, added to the templates that FigureTemplates builds.
struct FigureBehaviours {
    // EnemyAi on the root with its animator, looks, ragdoll bodies, the gun under "GunHolder" (its
    // "BulletSpawnPoint" and "MuzzleFlash"), the bullet and sound templates, and an EnemyHitBox on every
    // part (the head's flagged IsHead).
    static void AddEnemy(const FigureBody& body, bool boss);
    // CiviAi on the root and a CiviHitBox on every part.
    static void AddCivilian(const FigureBody& body);
    // TrapAi on the root, a TrapHitBox on every part of the captive and on every "Lock_N" of its cage (the
    // release parts).
    static void AddTrap(const FigureBody& body);

    // An enemy bullet: a glowing tracer carrying an AiBulletScript.
    static const Prefab& EnemyBulletPrefab();
    // The inactive one-shot sound object figures copy to cry out.
    static const Prefab& FigureSoundPrefab();
    // The cries of a dying enemy, and of a civilian or captive that is shot.
    static const std::vector<AudioClipPtr>& EnemyHurtSounds();
    static const std::vector<AudioClipPtr>& CiviHurtSounds();
};

}  // namespace ls
