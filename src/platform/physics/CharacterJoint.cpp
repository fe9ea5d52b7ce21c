/*
 * Carries a joint's enable, disable and destroy events, and changes to its connected body and
 * limits, to the physics world; a change made while userHandle is null is only stored.
 */
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

void CharacterJoint::SetConnectedBody(Rigidbody* rb) {
    // Compared before the reference is replaced, since afterwards both sides would match on every
    // call.
    const bool same = connectedBody_.get() == rb;
    connectedBody_ = Ref<Rigidbody>(rb);
    if (!same) Changed();
}

void CharacterJoint::SetLimits(float swingDegrees, float twistDegrees) {
    if (swingLimit_ == swingDegrees && twistLimit_ == twistDegrees) return;
    swingLimit_ = swingDegrees;
    twistLimit_ = twistDegrees;
    Changed();
}

void CharacterJoint::Changed() {
    if (!userHandle) return;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->JointChanged(this);
}

void CharacterJoint::OnEnable() {
    PhysicsWorld::Get().Add(this);
}

void CharacterJoint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Remove(this);
}

void CharacterJoint::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Remove(this);
}

}  // namespace ls
