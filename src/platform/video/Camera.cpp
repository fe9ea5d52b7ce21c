#include "platform/video/Camera.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace ls {

glm::vec3 RenderSettings::sunDirection{0.4f, -0.8f, 0.45f};
Color RenderSettings::sunColor{1.0f, 0.95f, 0.85f, 1.0f};
Color RenderSettings::ambientColor{0.45f, 0.5f, 0.6f, 1.0f};
bool RenderSettings::fog = true;
Color RenderSettings::fogColor{0.7f, 0.78f, 0.86f, 1.0f};
float RenderSettings::fogStart = 60.0f;
float RenderSettings::fogEnd = 400.0f;

void RenderSettings::Reset() {
    sunDirection = {0.4f, -0.8f, 0.45f};
    sunColor = {1.0f, 0.95f, 0.85f, 1.0f};
    ambientColor = {0.45f, 0.5f, 0.6f, 1.0f};
    fog = true;
    fogColor = {0.7f, 0.78f, 0.86f, 1.0f};
    fogStart = 60.0f;
    fogEnd = 400.0f;
}

Camera* Camera::main() {
    GameObject* go = GameObject::FindWithTag("MainCamera");
    if (go)
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["fieldOfView"] = fieldOfView;
}

}  // namespace ls
