#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// One level layout of a map: the points where the mission's figures stand. Lives on the layout's root
// object in the map scene; points are objects under it (their transforms are what is read).
class LevelDataSet : public Component {
    LS_COMPONENT(LevelDataSet)
public:
    Ref<GameObject> PlayerStartPosition;
    std::vector<Ref<GameObject>> EnemySpwanPoints;
    Ref<GameObject> BossSpwanPoints;  // absent: no boss
    int BossPresetToUse = 0;
    std::string BossSpirte;
    std::vector<Ref<GameObject>> CivilianSpwanPoints;
    std::vector<Ref<GameObject>> BarrelSpwanPoints;
    std::vector<Ref<GameObject>> TrapSpwanPoints;
    Ref<GameObject> FlyingBoxPoint;
    Ref<GameObject> FlyingDropPoint;

    bool HasFlyingBox() const { return FlyingBoxPoint && FlyingDropPoint; }
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
