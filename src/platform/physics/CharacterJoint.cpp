#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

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
