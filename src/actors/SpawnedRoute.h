#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// The walking route a spawner handed to a figure whose spawn point carries one. The figure's behaviour
// (EnemyAi, CiviAi) takes the points from here; until it does, the figure stands.
class SpawnedRoute : public Component {
    LS_COMPONENT(SpawnedRoute)
public:
    std::vector<Ref<GameObject>> MovePoints;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
