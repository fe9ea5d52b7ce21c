#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"

namespace ls {

class Camera;
class SlowMotionBullet;
class WeaponsScript;
struct RaycastHit;

// The mission's weapons, indexed like the shop's gun list, and the one the player fires.
class FiringManager : public Singleton<FiringManager> {
    LS_COMPONENT(FiringManager)
public:
    static inline Current<FiringManager>& instance = current;

    Ref<Camera> PlayerCamera;
    std::vector<Ref<WeaponsScript>> AllWeapons;
    Prefab SlowMoBulletPrefab;
    Ref<WeaponsScript> SelectedWeapon;
    int SelectedWeaponIndex = -1;

    void Start() override;

    void SelectWeapon(int SelectWeaponX);
    void Fire();
    // The last target's shot: the slow-motion bullet starts at `BulletSpwanPoint` and carries `hit` to
    // `BulletTarget`. Without a bullet template the hit is applied at once.
    SlowMotionBullet* CreateSlowMoBullet(GameObject* BulletSpwanPoint, Transform* BulletTarget,
                                         const RaycastHit& hit);

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
