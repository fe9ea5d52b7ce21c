#include "player/EnemyDetectionSystem.h"

#include <nlohmann/json.hpp>

#include "actors/civilians/CiviHitBox.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "actors/props/ExplosiveScript.h"
#include "mission/GameManager.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"

namespace ls {

void EnemyDetectionSystem::Update() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || gm->gameplayState != GameplayState::OnGoing) return;
    GameObject* cam = PlayerCamera.get();
    if (!cam) return;
    // The same scatter as a shot, so the dot tells the truth about what a shot would strike. Without
    // scatter nothing is drawn, so a steady dot leaves the game's random numbers to the game.
    const bool scatters = inaccuracy != 0.0f;
    const float r1 = scatters ? Random::Range(-inaccuracy, inaccuracy) : 0.0f;
    const float r2 = scatters ? Random::Range(-inaccuracy, inaccuracy) : 0.0f;
    const Transform& t = cam->transform();
    const glm::vec3 dir = t.forward() + r1 * t.up() + r2 * t.right();
    RaycastHit hit;
    const bool struck = Physics::Raycast(t.position(), dir, hit, range, mask);
    ChangeAimDotColor(ColorFor(struck ? &hit : nullptr));
}

Color EnemyDetectionSystem::ColorFor(const RaycastHit* hit) const {
    if (!hit || !hit->collider) return NormalColor;
    GameObject* go = hit->collider->gameObject();
    if (auto* e = go->GetComponent<EnemyHitBox>()) {
        EnemyAi* ai = e->myEnemyAi.get();
        if (ai && !ai->IsDead) return EnemyColor;
    }
    if (go->GetComponent<CiviHitBox>()) return CiviColor;
    if (auto* trap = go->GetComponent<TrapHitBox>()) return trap->IsTrapReleseObject ? TrapColor : CiviColor;
    if (go->GetComponent<ExplosiveScript>()) return ExplosiveColor;
    return NormalColor;
}

void EnemyDetectionSystem::ChangeAimDotColor(const Color& ChangeColorToX) {
    CurrentColor = ChangeColorToX;
    if (Image* dot = AimDot.get()) dot->color = ChangeColorToX;
}

void EnemyDetectionSystem::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CurrentColor"] = CurrentColor;
    out["inaccuracy"] = inaccuracy;
    out["range"] = range;
}

}  // namespace ls
