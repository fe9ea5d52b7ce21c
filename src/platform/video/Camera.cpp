/*
 * Holds the scene-wide light and fog settings, finds the main camera and queues single drawings
 * into named pictures. Render only records the request with its frame number; the due cameras are
 * handed out later by TakeRenderRequests, from one queue shared by all cameras.
 */
#include "platform/video/Camera.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace ls {

glm::vec3 RenderSettings::sunDirection{0.4f, -0.8f, 0.45f};
Color RenderSettings::sunColor{1.0f, 0.95f, 0.85f, 1.0f};
Color RenderSettings::ambientColor{0.45f, 0.5f, 0.6f, 1.0f};
bool RenderSettings::fog = true;
Color RenderSettings::fogColor{0.7f, 0.78f, 0.86f, 1.0f};
float RenderSettings::fogStart = 60.0f;
float RenderSettings::fogEnd = 400.0f;
bool RenderSettings::sky = false;
Color RenderSettings::skyColor{0.36f, 0.55f, 0.82f, 1.0f};

// Repeats the initial values above, so a changed default has to be changed in both places.
void RenderSettings::Reset() {
    sunDirection = {0.4f, -0.8f, 0.45f};
    sunColor = {1.0f, 0.95f, 0.85f, 1.0f};
    ambientColor = {0.45f, 0.5f, 0.6f, 1.0f};
    fog = true;
    fogColor = {0.7f, 0.78f, 0.86f, 1.0f};
    fogStart = 60.0f;
    fogEnd = 400.0f;
    sky = false;
    skyColor = {0.36f, 0.55f, 0.82f, 1.0f};
}

Camera* Camera::main() {
    // Only one tagged object is examined; the result is null if it has no active, enabled camera.
    GameObject* go = GameObject::FindWithTag("MainCamera");
    if (go)
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

namespace {
struct RenderRequest {
    Ref<Camera> camera;
    int64_t askedIn;
};
std::vector<RenderRequest>& Requests() {
    static std::vector<RenderRequest> r;
    return r;
}
}  // namespace

void Camera::Render() {
    // Counts requests, not drawings: two calls in one frame add two here but lead to one drawing.
    ++rendersAsked_;
    Requests().push_back({Ref<Camera>(this), Time::frameCount()});
}

std::vector<Camera*> Camera::TakeRenderRequests(int64_t frame) {
    std::vector<Camera*> due;
    // The predicate also collects: a due camera goes into the result as its request leaves the
    // queue.
    std::erase_if(Requests(), [&](const RenderRequest& r) {
        Camera* c = r.camera.get();
        if (!c) return true;  // gone before it was drawn
        // A request made in frame 10 stays queued for frame 10 and is due from frame 11.
        if (r.askedIn >= frame) return false;
        if (std::find(due.begin(), due.end(), c) == due.end()) due.push_back(c);
        return true;
    });
    return due;
}

void Camera::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["fieldOfView"] = fieldOfView;
    if (!targetTexture.empty()) {
        out["targetTexture"] = targetTexture;
        out["rendersAsked"] = rendersAsked_;
        if (!targetSlot.empty()) out["targetSlot"] = targetSlot;
    }
}

}  // namespace ls
