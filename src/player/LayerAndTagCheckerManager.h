#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"

namespace ls {

// The impact templates, one per kind of surface, plus blood and the pools left under a victim.
struct ImpactsData {
    Prefab MetalImpact;
    Prefab WoodImpact;
    Prefab ConcreteImpact;
    Prefab SandImpact;
    Prefab DirtImpact;
    Prefab SnowImpact;
    Prefab WaterImpact;
    Prefab BloodImapct;
    std::vector<Prefab> BloodPool;
};

// Puts the right impact where a shot lands: blood on figures, the surface's own effect elsewhere.
class LayerAndTagCheckerManager : public Singleton<LayerAndTagCheckerManager> {
    LS_COMPONENT(LayerAndTagCheckerManager)
public:
    static inline Current<LayerAndTagCheckerManager>& instance = current;

    ImpactsData Impacts;

    // Blood at the point, facing along the normal and riding on the struck object; then one of the pools
    // under the victim's root, at the pool template's own local placement. Returns the blood impact.
    GameObject* BloodImapctSpwan(GameObject* ImpactObjectToCheckForSpawn, glm::vec3 ImpactSpawnPoint,
                                 glm::vec3 ImpactSpawnPointNormal, GameObject* MainEnemyPos);
    // The struck surface's impact by its tag, at the point facing along the normal, with no parent.
    GameObject* CheckEvnImpact(GameObject* ImpactObjectToCheckForSpawn, glm::vec3 ImpactSpawnPoint,
                               glm::vec3 ImpactSpawnPointNormal);

    // The template a tag calls for; the dirt impact for a tag that is not a surface.
    const Prefab& ImpactForTag(const std::string& tag) const;

    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
