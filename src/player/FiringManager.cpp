/*
 * Turns a fire request into a shot by the selected weapon, using the player camera's transform. A
 * weapon has to be selected before Fire, which otherwise logs an error and does nothing.
 * CreateSlowMoBullet is the other route: it puts a hit on a slow bullet or, if no bullet can be
 * made, applies the hit through the weapon.
 */
#include "player/FiringManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/video/Camera.h"
#include "player/SlowMotionBullet.h"
#include "player/WeaponsScript.h"

namespace ls {

void FiringManager::Start() {
    for (auto& w : AllWeapons)
        if (WeaponsScript* weapon = w.get()) weapon->firingManager = this;
}

void FiringManager::SelectWeapon(int SelectWeaponX) {
    // A negative index is as invalid as one past the end.
    if (SelectWeaponX < 0 || SelectWeaponX >= static_cast<int>(AllWeapons.size())) {
        Debug::Log("This firing weapon value is invalid, using default firing weapon value (0)");
        SelectWeaponX = 0;
    }
    // With an empty list the index still reads 0 while SelectedWeapon is empty, so test the
    // weapon, not the index.
    SelectedWeaponIndex = SelectWeaponX;
    SelectedWeapon =
        AllWeapons.empty() ? Ref<WeaponsScript>() : AllWeapons[static_cast<size_t>(SelectWeaponX)];
    if (!SelectedWeapon) Debug::LogError("<color=red>No weapon to select; the player cannot fire</color>");
}

void FiringManager::Fire() {
    WeaponsScript* weapon = SelectedWeapon.get();
    if (!weapon) {
        Debug::LogError("<color=red>Fire without a selected weapon</color>");
        return;
    }
    Camera* cam = PlayerCamera.get();
    if (!cam) {
        Debug::LogError("<color=red>Fire without a player camera</color>");
        return;
    }
    weapon->FireWeapon(cam->transform());
}

SlowMotionBullet* FiringManager::CreateSlowMoBullet(GameObject* BulletSpwanPoint, Transform* BulletTarget,
                                                    const RaycastHit& hit) {
    WeaponsScript* weapon = SelectedWeapon.get();
    GameObject* bulletObj = nullptr;
    if (SlowMoBulletPrefab && BulletSpwanPoint && BulletTarget)
        bulletObj = Engine::Get().Instantiate(SlowMoBulletPrefab, &BulletSpwanPoint->transform());
    SlowMotionBullet* bullet = bulletObj ? bulletObj->GetComponent<SlowMotionBullet>() : nullptr;
    if (!bullet) {
        // The last target must still fall, with or without the show.
        Debug::LogWarning("<color=yellow>No slow motion bullet to fire; the hit is applied at once</color>");
        if (bulletObj) Destroy(bulletObj);
        if (weapon) weapon->HitEnemy(hit);
        return nullptr;
    }
    Transform& t = bulletObj->transform();
    // Zeroed under the spawn point and then detached with its world pose kept, the bullet starts
    // exactly there and no longer moves with it. The scale is set after detaching, so no parent's
    // scale enters into it.
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(Quat::identity);
    t.SetParent(nullptr, true);
    t.SetLocalScale(glm::vec3(1.0f));
    // Target and hit are handed over before the activation below, so the bullet has both from its
    // first active frame.
    bullet->StartupSlowmoBullet(BulletTarget->position(), hit);
    bulletObj->SetActive(true);
    Time::SetTimeScale(SlowMotionBullet::kSlowMoTimeScale);
    return bullet;
}

void FiringManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["SelectedWeaponIndex"] = SelectedWeaponIndex;
    out["SelectedWeapon"] = SelectedWeapon ? SelectedWeapon->gameObject()->name : "";
    out["AllWeapons"] = AllWeapons.size();
}

}  // namespace ls
