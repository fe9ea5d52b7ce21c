/*
 * Flies a bullet towards its target's current position and damages the player once on arrival.
 * SetupAiBullet has to supply the target first, as Update does nothing without one. After arrival
 * the bullet keeps following the target until its delayed removal.
 */
#include "actors/enemies/AiBulletScript.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "player/ControllerManager.h"

namespace ls {

void AiBulletScript::SetupAiBullet(Ref<GameObject> targetTransformX, Ref<GameObject> EnemyShooterTransformX) {
    targetTransform = std::move(targetTransformX);
    EnemyShooterTransform = std::move(EnemyShooterTransformX);
}

void AiBulletScript::Update() {
    // A bullet whose target is gone has nowhere to fly: it stays where it is.
    GameObject* target = targetTransform.get();
    if (!target) return;
    Transform& t = transform();
    const glm::vec3 goal = target->transform().position();
    const glm::vec3 from = t.position();
    // Homing and never past the target, so it cannot miss.
    const glm::vec3 to = Vec::MoveTowards(from, goal, speed * Time::deltaTime());
    // A step of about a millionth of a unit or less, as when no time has passed, gives no usable
    // direction, so the old heading is kept.
    if (glm::dot(to - from, to - from) > 1e-12f) t.SetForward(to - from);
    t.SetPosition(to);
    // Isreached limits the damage to one hit, since Update goes on running during the 0.5 s before
    // removal. At speed 200 a 0.02 s frame covers up to 4 units, and MoveTowards stops on the goal
    // itself, so this small tolerance is enough.
    if (Vec::Distance(to, goal) < 0.001f && !Isreached) {
        Isreached = true;
        if (ControllerManager* cm = ControllerManager::instance.get()) cm->PlayerTakeDamage(PlayerDamage);
        Destroy(gameObject(), 0.5f);
    }
}

void AiBulletScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    // References are dumped as paths, with an empty string when the object is missing.
    out["targetTransform"] = targetTransform ? targetTransform->Path() : "";
    out["speed"] = speed;
    out["Isreached"] = Isreached;
    out["PlayerDamage"] = PlayerDamage;
    out["EnemyShooterTransform"] = EnemyShooterTransform ? EnemyShooterTransform->Path() : "";
}

}  // namespace ls
