/*
 * Casts one ray per frame while the mission is ongoing, then lets ColorFor choose the dot's colour
 * from what was struck and PlaceDot move the dot. Both results must come from the same scatter,
 * which is why it is fetched once and handed on. UnderDot and CurrentColor keep the outcome
 * between frames.
 */
#include "player/EnemyDetectionSystem.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "actors/civilians/CiviHitBox.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "actors/props/ExplosiveScript.h"
#include "mission/GameManager.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/Camera.h"
#include "player/FiringManager.h"
#include "player/WeaponsScript.h"

namespace ls {

void EnemyDetectionSystem::Update() {
    GameManager* gm = GameManager::instance.get();
    // Outside play the dot keeps its last colour and place, and UnderDot its last object.
    if (!gm || gm->gameplayState != GameplayState::OnGoing) return;
    GameObject* cam = PlayerCamera.get();
    if (!cam) return;
    const Transform& t = cam->transform();
    // The selected weapon's next shot, scatter, reach and layers alike, so the dot never promises a hit
    // the shot then misses. Without a weapon the dot scatters by its own rule; with no scatter nothing is
    // drawn, so a steady dot leaves the game's random numbers to the game.
    WeaponsScript* weapon = FiringManager::instance ? FiringManager::instance->SelectedWeapon.get() : nullptr;
    glm::vec2 scatter(0.0f);
    float reach = range;
    int layers = mask;
    if (weapon) {
        scatter = weapon->PendingScatter();
        reach = weapon->range;
        layers = weapon->mask;
    } else if (inaccuracy != 0.0f) {
        scatter.x = Random::Range(-inaccuracy, inaccuracy);
        scatter.y = Random::Range(-inaccuracy, inaccuracy);
    }
    // Scatter is a slope, not an angle: (0.01, 0) lifts the ray by 0.01 for every unit ahead. x
    // goes up and y to the right, so PlaceDot has to swap them for the screen.
    const glm::vec3 dir = t.forward() + scatter.x * t.up() + scatter.y * t.right();
    RaycastHit hit;
    const bool struck = Physics::Raycast(t.position(), dir, hit, reach, layers) && hit.collider;
    UnderDot = struck ? hit.collider->gameObject() : nullptr;
    ChangeAimDotColor(ColorFor(struck ? &hit : nullptr));
    PlaceDot(scatter);
}

void EnemyDetectionSystem::PlaceDot(const glm::vec2& scatter) {
    Image* dot = AimDot.get();
    GameObject* camObj = PlayerCamera.get();
    const Camera* cam = camObj ? camObj->GetComponent<Camera>() : nullptr;
    RectTransform* rt = dot ? dot->GetComponent<RectTransform>() : nullptr;
    if (!rt || !cam) return;
    // The home is taken once, before the first offset, and each frame's offset is added to it;
    // adding to the current place would make the dot wander.
    if (!dotHome_) dotHome_ = rt->anchoredPosition;
    // The canvas matches the screen's height, so half of its reference height spans tan(fov / 2).
    const Canvas* canvas = dot->GetComponentInParent<Canvas>();
    const float halfHeight = (canvas ? canvas->referenceResolution.y : 720.0f) * 0.5f;
    // Canvas units for a scatter of 1. With height 720 and a 60 degree view this is 360 / tan(30)
    // = 623.5, so 0.01 moves the dot 6.2 units; zoomed to 30 degrees it moves 13.4.
    const float perUnit = halfHeight / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
    rt->anchoredPosition = *dotHome_ + glm::vec2(scatter.y, scatter.x) * perUnit;
}

Color EnemyDetectionSystem::ColorFor(const RaycastHit* hit) const {
    if (!hit || !hit->collider) return NormalColor;
    GameObject* go = hit->collider->gameObject();
    if (auto* e = go->GetComponent<EnemyHitBox>()) {
        EnemyAi* ai = e->myEnemyAi.get();
        // A dead enemy, or a hit box without its EnemyAi, falls through to the tests below and
        // ends as NormalColor if none of them matches.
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
    out["UnderDot"] = UnderDot ? UnderDot->Path() : "";
    out["inaccuracy"] = inaccuracy;
    out["range"] = range;
}

}  // namespace ls
