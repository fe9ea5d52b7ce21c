#pragma once
#include <glm/glm.hpp>

namespace ls {

// Where the player's aim rig sits on the figure at the post, in the post's frame (x right, y up, z ahead).
// The rig turns about one point beside and above the right shoulder and both camera anchors sit on the
// line through it, so the camera's centre ray passes through that point whichever anchor the camera is
// gliding to. Content checks use the same numbers to see a layout as the zoomed camera does.
struct AimRigGeometry {
    // A metre to the right of the body and a little over the head: the figure frames the lower left of the
    // view, clear of its centre third, and the line of the shot passes over the shoulder.
    static constexpr glm::vec3 kPivot{1.0f, 2.2f, 0.0f};
    // Offsets along the aim from the pivot: behind it when not aiming, ahead of it while zoomed.
    static constexpr float kMainCameraAhead = -1.7f;
    static constexpr float kAimCameraAhead = 0.3f;
};

}  // namespace ls
