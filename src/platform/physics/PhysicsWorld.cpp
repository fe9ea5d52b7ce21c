/*
 * Fronts the Bullet simulation and hands the work to the parts held in Impl: membership, joints,
 * forces, syncing and queries. A component's userHandle leads to its record; where body calls find
 * it null, they do nothing or fall back on what the component itself knows. A fixed step first
 * takes over changes, then simulates, then writes poses back.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"

namespace ls {

using namespace bullet;

struct PhysicsWorld::Impl : PhysicsParts {
    // userHandle is untyped, so this cast holds only while a Rigidbody's handle points to a
    // BodyRecord and nothing else. A null handle comes back as a null record, which callers test
    // for.
    static BodyRecord* Rec(const Rigidbody* rb) { return static_cast<BodyRecord*>(rb->userHandle); }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    Engine& e = Engine::Get();
    return e.RequireModule<PhysicsWorld>("PhysicsWorld");
}

// Asks through TryGet, so it can be called when no engine is running. The disable and destroy
// handlers depend on the null they then get.
PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->GetModule<PhysicsWorld>() : nullptr;
}

// ---------------------------------------------------------------- frame

void PhysicsWorld::OnFixedStep(float dt) {
    Impl& m = *impl_;
    // Runs before dt is tested, so changed fields are taken over even on a step that simulates
    // nothing because dt is zero, negative or not finite.
    m.sync.Sync(SyncDepth::Fields);
    if (dt > 0.0f && std::isfinite(dt)) {
        m.scene.Step(dt);
        // Must follow the step: the bodies have their new poses only once it is done.
        m.poses.WriteBack();
        m.forces.SleepIdleKinematic();
    }
}

void PhysicsWorld::OnComponentDestroyed(Component* c) {
    if (auto* col = dynamic_cast<Collider*>(c)) {
        // A handle still set marks a component that is in the world, and it has to leave before
        // its memory goes.
        if (col->userHandle) Remove(col);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
        if (rb->userHandle) Remove(rb);
        // Handles to it read null now, unwritten, even where it never joined the world.
        impl_->joints.BodyGone(rb);
    } else if (auto* j = dynamic_cast<CharacterJoint*>(c)) {
        if (j->userHandle) Remove(j);
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->sync.Sync(SyncDepth::Everything);
}

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    const Impl& m = *impl_;
    Stats s;
    s.colliders = m.members.colliders().size();
    s.bodies = m.members.bodies().size();
    s.dynamicBodies = m.members.dynamicBodies().size();
    s.joints = m.joints.count();
    s.activeJoints = m.joints.active();
    s.watchedTransforms = m.sync.tree().live();
    s.bulletObjects = static_cast<size_t>(m.scene.world().ObjectCount());
    return s;
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Add(Collider* c) {
    impl_->members.Add(c);
}
void PhysicsWorld::Remove(Collider* c) {
    // OnDisable and OnDestroy both end here without checking the handle, so the part behind this
    // call must cope with a collider that has already left. The same holds for bodies and joints.
    impl_->members.Remove(c);
}
void PhysicsWorld::ShapeChanged(Collider* c) {
    if (auto* r = static_cast<ColliderRecord*>(c->userHandle)) impl_->sync.ShapeChanged(r);
}
void PhysicsWorld::JointChanged(CharacterJoint* j) {
    if (auto* r = static_cast<JointRecord*>(j->userHandle)) impl_->joints.Changed(r);
}
void PhysicsWorld::Add(Rigidbody* rb) {
    impl_->members.Add(rb);
}
void PhysicsWorld::Remove(Rigidbody* rb) {
    impl_->members.Remove(rb);
}
void PhysicsWorld::Add(CharacterJoint* j) {
    impl_->joints.Add(j);
}
void PhysicsWorld::Remove(CharacterJoint* j) {
    impl_->joints.Remove(j);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::SetKinematic(Rigidbody* rb, bool kinematic) {
    if (BodyRecord* b = Impl::Rec(rb)) impl_->forces.SetKinematic(b, kinematic);
}

glm::vec3 PhysicsWorld::Velocity(const Rigidbody* rb) const {
    const BodyRecord* b = Impl::Rec(rb);
    // With no record, rb->velocity() finds no handle either and returns its stored field, so the
    // two methods do not call each other forever.
    return b ? G(b->body->getLinearVelocity()) : rb->velocity();
}

void PhysicsWorld::SetVelocity(Rigidbody* rb, const glm::vec3& v) {
    BodyRecord* b = Impl::Rec(rb);
    if (!b || b->kinematic || !Finite(v)) return;
    b->body->setLinearVelocity(B(v));
    // Bullet does not wake a sleeping body when its velocity is set; without this call the body
    // would stay where it is.
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(const Rigidbody* rb) const {
    const BodyRecord* b = Impl::Rec(rb);
    return b ? G(b->body->getAngularVelocity()) : rb->angularVelocity();
}

void PhysicsWorld::SetAngularVelocity(Rigidbody* rb, const glm::vec3& w) {
    BodyRecord* b = Impl::Rec(rb);
    if (!b || b->kinematic || !Finite(w)) return;
    b->body->setAngularVelocity(B(w));
    // Needed for the same reason as in SetVelocity: a sleeping body would not start to turn.
    b->body->activate(true);
}

glm::vec3 PhysicsWorld::CenterOfMass(const Rigidbody* rb) const {
    const BodyRecord* b = Impl::Rec(rb);
    // Outside the world there is no simulated centre of mass, so the object's position stands in
    // for it.
    if (!b) return rb->transform().position();
    // The offset is applied inside the body's frame, so the centre turns with the body.
    if (b->kinematic) return G((PoseWriter::ExactFrame(b) * b->offset).getOrigin());
    return G(b->body->getCenterOfMassPosition());
}

void PhysicsWorld::AddForce(Rigidbody* rb, const glm::vec3& f, ForceMode mode) {
    if (BodyRecord* b = Impl::Rec(rb)) impl_->forces.AddForce(b, f, mode);
}

void PhysicsWorld::WakeUp(Rigidbody* rb) {
    if (BodyRecord* b = Impl::Rec(rb)) {
        b->body->activate(true);
        // The forces part puts idle kinematic bodies to sleep after each step, so it has to hear
        // of the wake-up as well.
        if (b->kinematic) impl_->forces.WakeKinematic(b);
    }
}

bool PhysicsWorld::IsSleeping(const Rigidbody* rb) const {
    const BodyRecord* b = Impl::Rec(rb);
    // Bullet's state for a body that is about to sleep is a different one, so such a body still
    // counts as awake, as does one outside the world.
    return b && b->body->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
    return impl_->queries.Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask) {
    return impl_->queries.RaycastAll(origin, direction, maxDistance, layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
    return impl_->queries.OverlapSphere(centre, radius, layerMask);
}

}  // namespace ls
