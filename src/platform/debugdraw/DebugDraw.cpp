/*
 * Collects shapes during a frame and hands them over as a finished list late in it. The drawing
 * calls append to recording_ while the switch is on; OnLateFrame copies that to shown_, and
 * OnFrameStart empties it for the next round.
 */
#include "platform/debugdraw/DebugDraw.h"

namespace ls {

DebugDraw& DebugDraw::Get() {
    return Engine::Get().RequireModule<DebugDraw>("DebugDraw");
}

bool DebugDraw::Enabled() {
    return Get().enabled_;
}
void DebugDraw::SetEnabled(bool on) {
    Get().enabled_ = on;
}

void DebugDraw::Line(const glm::vec3& from, const glm::vec3& to, const Color& c) {
    DebugDraw& d = Get();
    if (d.enabled_) d.recording_.push_back({Kind::Line, from, to, c});
}
void DebugDraw::WireSphere(const glm::vec3& centre, float radius, const Color& c) {
    DebugDraw& d = Get();
    if (d.enabled_) d.recording_.push_back({Kind::WireSphere, centre, glm::vec3(radius), c});
}
void DebugDraw::SolidSphere(const glm::vec3& centre, float radius, const Color& c) {
    DebugDraw& d = Get();
    if (d.enabled_) d.recording_.push_back({Kind::Sphere, centre, glm::vec3(radius), c});
}
void DebugDraw::WireCube(const glm::vec3& centre, const glm::vec3& size, const Color& c) {
    DebugDraw& d = Get();
    if (d.enabled_) d.recording_.push_back({Kind::WireCube, centre, size, c});
}

void DebugDraw::OnFrameStart() {
    recording_.clear();
}
void DebugDraw::OnLateFrame() {
    // Shapes added after this copy are not shown, as the next frame start clears recording_.
    shown_ = recording_;
}

}  // namespace ls
