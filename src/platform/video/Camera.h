#pragma once
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace ls {

// A view into the scene. The main camera is the first enabled one tagged "MainCamera".
class Camera : public Component {
    LS_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.72f, 0.9f, 1.0f};
    int depth = 0;

    static Camera* main();
    void DumpState(nlohmann::json& out) const override;
};

// Scene-wide lighting and fog.
struct RenderSettings {
    static glm::vec3 sunDirection;  // the direction light travels
    static Color sunColor;
    static Color ambientColor;
    static bool fog;
    static Color fogColor;
    static float fogStart;
    static float fogEnd;
    static void Reset();
};

}  // namespace ls
