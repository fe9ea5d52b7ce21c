#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace ls {

// The top of a body of water, drawn by the window's water pass instead of as a flat primitive: gentle
// moving waves, deep colour in the middle and shallow colour towards its long sides, the sky's tone at a
// grazing angle and the sun's glints. The surface is the object's local XZ rectangle `size` across
// (in its own units, so its scale applies), at its origin; colliders, layer and tag stay where they are.
class WaterSurface : public Component {
    LS_COMPONENT(WaterSurface)
public:
    glm::vec2 size{10.0f, 10.0f};  // along the object's own X and Z
    Color deepColor{0.18f, 0.42f, 0.56f, 0.85f};
    Color shallowColor{0.36f, 0.55f, 0.5f, 0.7f};
    float waveHeight = 0.05f;  // metres, crest over rest

    // Every enabled WaterSurface on an active object.
    static const std::vector<const WaterSurface*>& Live();

    ~WaterSurface() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

};

}  // namespace ls
