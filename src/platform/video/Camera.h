#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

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
    // When set, the camera draws into the picture of this name instead of the screen, and only when
    // asked with Render(). A UI image whose sprite is that name shows the picture.
    std::string targetTexture;
    // Cameras that give the same slot share one picture: a new name drawn into it takes the place of the
    // last, which stops being shown. Keeps memory flat for a panel whose picture changes.
    std::string targetSlot;

    static Camera* main();
    // Asks for one drawing into targetTexture, once the frame after this one is drawn (by then what
    // was just built has had its first update).
    void Render();
    int RendersAsked() const { return rendersAsked_; }
    // The cameras whose drawing is due by the end of frame `frame`; they leave the list.
    static std::vector<Camera*> TakeRenderRequests(int64_t frame);
    void DumpState(nlohmann::json& out) const override;

private:
    int rendersAsked_ = 0;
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
    // A gradient from the fog colour at the horizon up to `skyColor`, drawn where nothing else is. Off:
    // the camera's background colour.
    static bool sky;
    static Color skyColor;
    static void Reset();
};

}  // namespace ls
