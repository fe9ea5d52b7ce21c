/*
 * Composes a turn about a pivot with a remembered rest pose and writes the result into the
 * transform. The rest pose is captured again when the transform's version differs from the one
 * last written here, so repeated turns replace each other instead of piling up.
 */
#include "platform/anim/PoseOffset.h"

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"

namespace ls {

void PoseOffset::SetTurn(const glm::quat& turn, const glm::vec3& shift) {
    Transform& t = transform();
    const bool movedByOthers = !hasRest_ || t.version() != written_;
    if (!movedByOthers && turn == turn_ && shift == shift_) return;
    if (movedByOthers) {
        restPosition_ = t.localPosition();
        restRotation_ = t.localRotation();
        hasRest_ = true;
    }
    turn_ = turn;
    shift_ = shift;
    // Only the offset from the pivot is turned. With the rest position at the origin, p at (0, 1,
    // 0), no shift and half a turn about z, the object lands at (0, 2, 0).
    const glm::vec3 p = restPosition_ + restRotation_ * (t.localScale() * pivot);
    t.SetLocalPosition(p + turn * (restPosition_ - p) + shift);
    t.SetLocalRotation(turn * restRotation_);
    // Taken after both writes, or the next call would mistake them for someone else's and make the
    // turned pose the rest pose.
    written_ = t.version();
}

glm::vec3 PoseOffset::RestPoint(const glm::vec3& local) const {
    const Transform& t = transform();
    const bool movedByOthers = !hasRest_ || t.version() != written_;
    const glm::vec3& pos = movedByOthers ? t.localPosition() : restPosition_;
    const glm::quat& rot = movedByOthers ? t.localRotation() : restRotation_;
    return pos + rot * (t.localScale() * local);
}

void PoseOffset::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    const glm::vec3 e = Quat::ToEuler(turn_);
    out["turn"] = {e.x, e.y, e.z};
}

}  // namespace ls
