/*
 * Gives a body one interface whether or not it is in the physics world. While userHandle is set
 * and a world exists, velocities, forces and sleep are the world's business; otherwise the
 * component's own fields store velocity and pending force. Vector input that is not finite is
 * dropped before it reaches either side.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace ls {

namespace {
PhysicsWorld* WorldOf(const Rigidbody* rb) {
    // Tests the handle as well as the world, because a body without a record must use its own
    // fields even while a world is running.
    return rb->userHandle ? PhysicsWorld::Find() : nullptr;
}
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Add(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Remove(this);
}

void Rigidbody::OnDestroy() {
    ++changes_;  // handles to it read null from now on, before it is freed
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Remove(this);
}

void Rigidbody::SetKinematic(bool k) {
    if (kinematic_ == k) return;
    kinematic_ = k;
    ++changes_;
    // The setters store no motion for a kinematic body either, so one switched back to dynamic
    // outside the world starts from rest.
    if (k) velocity_ = angularVelocity_ = pendingForce_ = glm::vec3(0.0f);
    if (PhysicsWorld* w = WorldOf(this)) w->SetKinematic(this, k);
}

glm::vec3 Rigidbody::velocity() const {
    PhysicsWorld* w = WorldOf(this);
    return w ? w->Velocity(this) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) return;
    if (PhysicsWorld* w = WorldOf(this))
        w->SetVelocity(this, v);
    else if (!kinematic_)
        velocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = WorldOf(this);
    return w ? w->AngularVelocity(this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    if (!Finite(v)) return;
    if (PhysicsWorld* w = WorldOf(this))
        w->SetAngularVelocity(this, v);
    else if (!kinematic_)
        angularVelocity_ = v;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) return;
    if (PhysicsWorld* w = WorldOf(this)) {
        w->AddForce(this, force, mode);
        return;
    }
    if (kinematic_) return;
    // Not in the world yet (made during a scene build): keep it for when the body joins.
    const ForceEffect e = EffectOf(mode, force, SafeMass(mass));
    // A force needs a step's time to act, so it is summed for later, while a velocity change
    // counts at once. A push of 10 on mass 2 adds 10 to pendingForce_ as Force, but 5 to velocity_
    // as Impulse.
    pendingForce_ += e.force;
    velocity_ += e.velocityChange;
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // A NaN radius would fail both comparisons with 0 below and so act like a radius of 0,
    // reaching everywhere.
    if (!std::isfinite(force) || !Finite(position) || !std::isfinite(radius) ||
        !std::isfinite(upwardsModifier))
        return;
    PhysicsWorld* w = WorldOf(this);
    const glm::vec3 com = w ? w->CenterOfMass(this) : transform().position();
    const float distance = glm::length(com - position);
    // Full strength at the centre, nothing at the radius and beyond; a radius of 0 reaches everywhere.
    if (radius > 0.0f && distance >= radius) return;
    // With a radius of 10 and a body 4 away, this is 1 - 4 / 10 = 0.6. The distance is taken from
    // the real position; the lowered point below affects only the direction.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // The push comes from a point below the centre, so bodies are lifted as well as thrown.
    const glm::vec3 apparent = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
    // For a blast at the origin with upwardsModifier 2 and a body at (3, 2, 0), the apparent point
    // is (0, -2, 0), so dir is (3, 4, 0), its length 5 and the push direction (0.6, 0.8, 0).
    glm::vec3 dir = com - apparent;
    const float len = glm::length(dir);
    // A body right on the apparent point gives no direction to normalize, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    if (!Finite(p)) return;
    // Written to the transform rather than to the Bullet body: the world takes it over like any
    // other transform write, and the call also works outside the world.
    transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return;
    transform().SetRotation(q);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = WorldOf(this)) w->WakeUp(this);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = WorldOf(this);
    return w && w->IsSleeping(this);
}

void Rigidbody::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["mass"] = mass;
    out["isKinematic"] = kinematic_;
    out["useGravity"] = useGravity;
    // Read through velocity(), so a body in the world reports its simulated velocity and not the
    // stored field.
    const glm::vec3 v = velocity();
    out["velocity"] = {v.x, v.y, v.z};
}

}  // namespace ls
