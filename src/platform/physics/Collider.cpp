/*
 * Links colliders to the physics world: enabling adds them, disabling or destroying removes them,
 * and a changed field is reported only while userHandle is set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object and climbs the parents. A disabled body is passed over,
    // so an enabled one higher up can still own the collider.
    for (const GameObject* g = gameObject(); g;
         g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr) {
        if (Rigidbody* rb = g->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    }
    return nullptr;
}

glm::vec3 Collider::WorldCenter() const {
    return transform().TransformPoint(center_);
}

void Collider::Changed() {
    if (!userHandle) return;
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->ShapeChanged(this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Remove(this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Remove(this);
}

}  // namespace ls
