/*
 * Spawns hit effects from the templates held in Impacts. Blood is parented to the struck object
 * and then rescaled, while a surface impact is picked by tag and left without a parent. Both kinds
 * are turned by FacingNormal, and each method returns null when its main template is not set.
 */
#include "player/LayerAndTagCheckerManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace ls {

namespace {
// An impact faces out of the surface along its normal; a zero normal (a ray that started inside)
// leaves it unturned.
glm::quat FacingNormal(const glm::vec3& normal) {
    // The squared length is tested, so 1e-12 means a normal shorter than about 1e-6 counts as
    // zero.
    return glm::dot(normal, normal) > 1e-12f ? Quat::LookRotation(normal) : Quat::identity;
}

// Children take on their parent's scale; figure parts are scaled primitives, so the effect undoes it to
// keep its own size.
void KeepOwnScale(GameObject* effect) {
    Transform* parent = effect->transform().parent();
    if (!parent) return;
    const glm::vec3 s = parent->lossyScale();
    glm::vec3 own = effect->transform().localScale();
    // Each axis is divided separately: under a parent scaled (2, 1, 0.5) an own scale of 1 becomes
    // (0.5, 1, 2), which the parent multiplies back to 1. An axis that is nearly zero is left
    // alone, as dividing by it would blow the effect up.
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) > 1e-6f) own[i] /= s[i];
    effect->transform().SetLocalScale(own);
}
}  // namespace

GameObject* LayerAndTagCheckerManager::BloodImapctSpwan(GameObject* ImpactObjectToCheckForSpawn,
                                                        glm::vec3 ImpactSpawnPoint,
                                                        glm::vec3 ImpactSpawnPointNormal,
                                                        GameObject* MainEnemyPos) {
    Engine& e = Engine::Get();
    // Without a blood template the pool is skipped as well.
    if (!Impacts.BloodImapct) return nullptr;
    Transform* on = ImpactObjectToCheckForSpawn ? &ImpactObjectToCheckForSpawn->transform() : nullptr;
    GameObject* blood =
        e.Instantiate(Impacts.BloodImapct, ImpactSpawnPoint, FacingNormal(ImpactSpawnPointNormal), on);
    if (blood) KeepOwnScale(blood);
    if (!Impacts.BloodPool.empty()) {
        const int n = static_cast<int>(Impacts.BloodPool.size());
        const Prefab& pool = Impacts.BloodPool[static_cast<size_t>(Random::Range(0, n))];
        // The chosen entry may itself be unset, and then no pool appears; the blood impact is
        // returned either way.
        if (MainEnemyPos && pool) {
            if (GameObject* p = e.Instantiate(pool, &MainEnemyPos->transform())) KeepOwnScale(p);
        }
    }
    return blood;
}

const Prefab& LayerAndTagCheckerManager::ImpactForTag(const std::string& tag) const {
    if (tag == "Metal") return Impacts.MetalImpact;
    if (tag == "Dirt") return Impacts.DirtImpact;
    if (tag == "Wood") return Impacts.WoodImpact;
    if (tag == "Concrete") return Impacts.ConcreteImpact;
    if (tag == "Sand") return Impacts.SandImpact;
    if (tag == "Snow") return Impacts.SnowImpact;
    if (tag == "Water") return Impacts.WaterImpact;
    return Impacts.DirtImpact;
}

GameObject* LayerAndTagCheckerManager::CheckEvnImpact(GameObject* ImpactObjectToCheckForSpawn,
                                                      glm::vec3 ImpactSpawnPoint,
                                                      glm::vec3 ImpactSpawnPointNormal) {
    // With no struck object the tag is empty, matches no surface and ends at the dirt impact.
    const std::string tag = ImpactObjectToCheckForSpawn ? ImpactObjectToCheckForSpawn->tag : std::string();
    const Prefab& impact = ImpactForTag(tag);
    if (!impact) return nullptr;
    return Engine::Get().Instantiate(impact, ImpactSpawnPoint, FacingNormal(ImpactSpawnPointNormal));
}

void LayerAndTagCheckerManager::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["BloodPool"] = Impacts.BloodPool.size();
}

}  // namespace ls
