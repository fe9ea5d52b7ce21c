#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace ls {

// The visible bullet of the mission's last shot: it flies from the muzzle to its target while the game
// runs at a thousandth of normal speed, takes the camera along part of the way, and hands the hit back to
// the weapon on arrival. Its steps are per frame, independent of frame time and time scale.
class SlowMotionBullet : public Component {
    LS_COMPONENT(SlowMotionBullet)
public:
    static constexpr float kSlowMoTimeScale = 0.001f;
    static constexpr float kArrivalDistance = 0.2f;

    Ref<GameObject> CameraFollowPos;  // behind the bullet; the camera rides on it
    float ReachTargetTime = 1.0f;     // units per frame once the camera rides
    float ChangeCameraAfterPercentage = 90.0f;
    std::vector<Ref<GameObject>> BulletGfxObjects;
    float ReachTargetTimeMultiplier = 100.0f;
    Ref<GameObject> MuzzleFlashObject;
    glm::vec3 TargetPos{0.0f};
    float StartingDistance = -1.0f;
    float CurrentDistance = -1.0f;
    bool BulletReached = false;
    bool SlowMoCameraDone = false;
    bool CameraPosRemoveDone = false;
    float CheckingValue = 0.0f;

    // Called once by the firing manager after placing the bullet at the muzzle. HitPos is the struck body's
    // position, hitX the shot's hit.
    void StartupSlowmoBullet(glm::vec3 HitPos, const RaycastHit& hitX);

    void LateUpdate() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    // The shot's hit as it was recorded at the trigger.
    const RaycastHit& Hit() const { return hit; }
    // The struck collider while it lives.
    Collider* HitCollider() const { return hitCollider.get(); }

private:
    void DestroyBullet();
    void GiveBackCamera();

    RaycastHit hit;
    // The struck collider may go away while the bullet flies; the hit is only handed on while it lives.
    Ref<Collider> hitCollider;
};

}  // namespace ls
