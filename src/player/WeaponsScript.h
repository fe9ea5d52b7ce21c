#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Physics.h"

namespace ls {

class FiringManager;

// One weapon model: how its shot scatters and reaches, what it alerts, and the objects its shot shows.
// The shot is one ray from the camera; what it strikes decides what follows.
class WeaponsScript : public Component {
    LS_COMPONENT(WeaponsScript)
public:
    Ref<FiringManager> firingManager;  // set by the firing manager before its first frame
    float inaccuracy = 0.0f;
    float range = 1000.0f;
    int mask = LayerMask::DefaultRaycastLayers;
    float alertRange = 10.0f;
    Ref<GameObject> MuzzleFlash;  // may be absent
    Ref<GameObject> BulletSpawnTransform;
    Ref<GameObject> ShellSpawnTransform;
    Prefab ShellObject;  // may be empty
    float ShellThrowForce = 1.0f;
    Prefab AudioSourcePrefab;
    std::vector<AudioClipPtr> FireSounds;
    std::vector<glm::vec3> HitPoints;
    float ShowSize = 0.25f;
    Color ShowColorIn = Color::red();
    Color ShowColorOut = Color::yellow();

    // The shot along the camera's view, scattered by `inaccuracy`.
    void FireWeapon(const Transform& PlayerCamera);
    // The next shot's scatter (x along the camera's up, y along its right), drawn from the game's random
    // numbers before that shot so the aim dot can show where it goes; the shot uses it and the one after
    // draws anew.
    glm::vec2 PendingScatter();
    // The direction the next shot leaves `PlayerCamera` in (not normalised).
    glm::vec3 ShotDirection(const Transform& PlayerCamera);
    // Applies a shot's hit to an enemy hit box: the kill, blood, the shot effects. Also the slow-motion
    // bullet's arrival.
    void HitEnemy(const RaycastHit& hit);
    void MakeFlash();
    void MakeShell();
    // Flash, shell, sound, one bullet spent.
    void CreateBulletArtifactes();

    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

    // Shot rays kept for the editor view, drawn green until `until` (game time).
    struct ShotRay {
        glm::vec3 from, to;
        double until;
    };
    const std::vector<ShotRay>& ShotRays() const { return shotRays_; }

private:
    void AlertAround(const glm::vec3& centre) const;
    void PlayFireSound();

    std::vector<ShotRay> shotRays_;
    std::optional<glm::vec2> pendingScatter_;
};

}  // namespace ls
