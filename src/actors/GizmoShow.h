#pragma once
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace ls {

enum class SpwanGizmoType : int32_t {
    None = 0,
    Player = 1,
    Enemy = 2,
    Boss = 3,
    Explosive = 4,
    CameraPos = 5,
    MovePoints = 6,
    Traps = 7,
    Civilians = 8,
    FlyingBox = 9,
    FlyingDrop = 10,
};

// Marks a level point with coloured spheres and a facing ray while markers are drawn; nothing otherwise.
class GizmoShow : public Component {
    LS_COMPONENT(GizmoShow)
public:
    SpwanGizmoType SpwanType = SpwanGizmoType::None;
    float ShowSize = 0.5f;
    bool CheckForwardLine = false;
    Color ShowColorIn = Color::white();
    Color ShowColorOut = Color::white();

    void Update() override;
    void DrawMarker();
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
