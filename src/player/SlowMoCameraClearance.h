#pragma once
#include <glm/glm.hpp>

#include "actors/GameLayers.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class SlowMotionBullet;

// On the slow-motion bullet's camera follow point. Once the bullet leaves the point behind, the camera
// stays there and watches the bullet fly in; where that spot is inside scenery, or something other than
// the target stands between it and the target (a lamp post, a wall, another figure), the point is pulled
// in along the line to the target until the view is clear.
class SlowMoCameraClearance : public Component {
    LS_COMPONENT(SlowMoCameraClearance)
public:
    Ref<SlowMotionBullet> Bullet;
    float Step = 0.25f;            // metres per try along the line
    float Room = 0.12f;            // free space the camera needs round it
    float ClosestToTarget = 1.0f;  // never nearer than this
    int Mask = GameLayers::ShotMask;

    void LateUpdate() override;
    bool Placed() const { return placed_; }
    float PulledIn() const { return pulledIn_; }

    // True when nothing but `targetRoot`'s own parts lies on the line from `from` to `target` and nothing
    // else is within `room` of `from`.
    static bool ClearView(const glm::vec3& from, const glm::vec3& target, const GameObject* targetRoot,
                          int mask, float room);
    // The first point from `from` towards `target`, `step` by `step`, with a clear view; the last one tried
    // (`closest` short of the target) when none is.
    static glm::vec3 ClearSpot(const glm::vec3& from, const glm::vec3& target, const GameObject* targetRoot,
                               int mask, float room, float step, float closest);

    void DumpState(nlohmann::json& out) const override;

private:
    bool placed_ = false;
    float pulledIn_ = 0.0f;
};

}  // namespace ls
