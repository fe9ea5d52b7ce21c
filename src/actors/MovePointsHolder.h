#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

// A closed walking route on a spawn point: after the last point the walker heads back to the first. Each
// point's position is a target and its rotation the heading the walker turns to.
class MovePointsHolder : public Component {
    LS_COMPONENT(MovePointsHolder)
public:
    std::vector<Ref<GameObject>> MovePoints;

    // Markers: white lines from each point to the next and from the last back to the first.
    void Update() override;
    void DrawRoute() const;
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
