#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace ls {

// A turn of its object about a pivot, on top of the local pose it was given: what a pose adds to one part
// of a figure. The turned pose is written into the transform, so everything that reads transforms (the
// drawing, the hit boxes, the queries, the scene dump) sees the posed part. The pose found before the first
// turn is the rest pose; a write to the transform by anyone else makes what they wrote the new rest pose.
class PoseOffset : public Component {
    LS_COMPONENT(PoseOffset)
public:
    glm::vec3 pivot{0.0f};  // where it turns, in its own space before its scale (e.g. a shoulder)

    // The turn is in the parent's frame; identity puts the object back at rest. `shift` then moves the
    // turned object along the parent's axes: what a lower limb needs when the limb above it turned too.
    void SetTurn(const glm::quat& turn, const glm::vec3& shift = glm::vec3(0.0f));
    const glm::quat& turn() const { return turn_; }
    const glm::vec3& shift() const { return shift_; }
    // Where the pivot is at rest, in the parent's frame: the point the next SetTurn turns about.
    glm::vec3 RestPivot() const { return RestPoint(pivot); }
    // Where a point of the object (in its own space before its scale) is at rest, in the parent's frame.
    glm::vec3 RestPoint(const glm::vec3& local) const;
    const glm::vec3& restPosition() const { return restPosition_; }
    const glm::quat& restRotation() const { return restRotation_; }

    void DumpState(nlohmann::json& out) const override;

private:
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
    glm::quat turn_{1, 0, 0, 0};
    glm::vec3 shift_{0.0f};
    uint64_t written_ = 0;
    bool hasRest_ = false;
};

}  // namespace ls
