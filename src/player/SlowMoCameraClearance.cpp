/*
 * Once the bullet has let go of its camera point, LateUpdate settles that point a single time.
 * ClearSpot walks it towards the target, asking ClearView at each try, and placed_ then ends the
 * work. Colliders are told apart by their topmost ancestor, so any part of the struck figure
 * counts as the target.
 */
#include "player/SlowMoCameraClearance.h"

#include <nlohmann/json.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/SlowMotionBullet.h"

namespace ls {

namespace {
const GameObject* RootOf(const Collider* c) {
    return c ? c->gameObject()->transform().root()->gameObject() : nullptr;
}
}  // namespace

bool SlowMoCameraClearance::ClearView(const glm::vec3& from, const glm::vec3& target,
                                      const GameObject* targetRoot, int mask, float room) {
    for (const Collider* c : Physics::OverlapSphere(from, room, mask))
        if (RootOf(c) != targetRoot) return false;
    const glm::vec3 d = target - from;
    const float length = glm::length(d);
    // Camera and target coincide: there is no direction to normalise and nothing can stand between
    // them.
    if (length < 1e-4f) return true;
    for (const RaycastHit& h : Physics::RaycastAll(from, d / length, length, mask))
        if (h.collider && RootOf(h.collider) != targetRoot) return false;
    return true;
}

glm::vec3 SlowMoCameraClearance::ClearSpot(const glm::vec3& from, const glm::vec3& target,
                                           const GameObject* targetRoot, int mask, float room, float step,
                                           float closest) {
    const glm::vec3 d = target - from;
    const float length = glm::length(d);
    // Already near enough, so the point stays put without a view test.
    if (length <= closest) return from;
    const glm::vec3 dir = d / length;
    float t = 0.0f;
    // With length 10, closest 1 and step 0.25, t runs from 0 to 8.75 in 36 tries; the fallback at
    // 9 is returned untested.
    for (; t < length - closest; t += step)
        if (ClearView(from + dir * t, target, targetRoot, mask, room)) return from + dir * t;
    return from + dir * (length - closest);
}

void SlowMoCameraClearance::LateUpdate() {
    // Still riding on the bullet: the camera moves with it along the shot's own line.
    if (placed_ || transform().parent()) return;
    SlowMotionBullet* bullet = Bullet.get();
    // StartingDistance is negative until StartupSlowmoBullet runs; placed_ stays false, so a later
    // frame tries again.
    if (!bullet || bullet->StartingDistance < 0.0f) return;
    placed_ = true;
    const glm::vec3 here = transform().position();
    // If the struck collider is gone, root is null and any collider in the way blocks the view.
    const GameObject* root = RootOf(bullet->HitCollider());
    const glm::vec3 spot = ClearSpot(here, bullet->TargetPos, root, Mask, Room, Step, ClosestToTarget);
    pulledIn_ = glm::length(spot - here);
    if (pulledIn_ > 0.0f) transform().SetPosition(spot);
}

void SlowMoCameraClearance::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["Placed"] = placed_;
    out["PulledIn"] = pulledIn_;
}

}  // namespace ls
