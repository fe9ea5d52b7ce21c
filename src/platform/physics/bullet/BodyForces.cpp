/*
 * Carries a Rigidbody's settings and pushes over to its Bullet body and switches that body between
 * kinematic and dynamic. The BodyRecord holds the values last handed to Bullet, and ReadParams
 * passes on only those that differ. Kinematic bodies enter awakeKinematic_ through WakeKinematic
 * and stay until SleepIdleKinematic finds that they did not move or are no longer kinematic.
 */
#include "platform/physics/bullet/BodyForces.h"

#include <cmath>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"

namespace ls::bullet {

btVector3 BodyForces::Inertia(BodyRecord* b) const {
    btVector3 inertia(0, 0, 0);
    if (!b->kinematic && !b->solid.empty())
        b->body->getCollisionShape()->calculateLocalInertia(b->mass, inertia);
    return inertia;
}

void BodyForces::ApplyMass(BodyRecord* b) {
    if (b->kinematic)
        b->body->setMassProps(0.0f, btVector3(0, 0, 0));
    else
        b->body->setMassProps(b->mass, Inertia(b));
    // setMassProps sets the inertia in the body's own frame; the world-space tensor is derived
    // from it here.
    b->body->updateInertiaTensor();
}

void BodyForces::ApplyGravity(BodyRecord* b) {
    btRigidBody* body = b->body.get();
    if (b->useGravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(B(w_.scene.gravity()));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
}

void BodyForces::ReadParams(BodyRecord* b, bool force) {
    const Rigidbody* rb = b->rb;
    // Compared after SafeMass because b->mass keeps that form; a raw value that SafeMass alters
    // would look new on each call.
    const float mass = SafeMass(rb->mass);
    if (force || mass != b->mass) {
        b->mass = mass;
        ApplyMass(b);
    }
    if (force || rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
        b->drag = rb->drag;
        b->angularDrag = rb->angularDrag;
        b->body->setDamping(Damping(b->drag), Damping(b->angularDrag));
    }
    if (force || rb->useGravity != b->useGravity) {
        b->useGravity = rb->useGravity;
        ApplyGravity(b);
    }
}

void BodyForces::AddForce(BodyRecord* b, const glm::vec3& f, ForceMode mode) {
    // A NaN or infinite force would enter the velocity and stay there.
    if (b->kinematic || !Finite(f)) return;
    ReadParams(b, false);  // a mass set just before the push counts
    btRigidBody* body = b->body.get();
    const ForceEffect e = EffectOf(mode, f, b->mass);
    body->applyCentralForce(B(e.force));
    body->setLinearVelocity(body->getLinearVelocity() + B(e.velocityChange));
    body->activate(true);
}

void BodyForces::SetKinematic(BodyRecord* b, bool kinematic) {
    if (b->kinematic == kinematic) return;
    w_.sync.SyncIfPending();
    btRigidBody* body = b->body.get();
    ReadParams(b, false);
    // Bullet files a body by its flags as it is added, so it is taken out before they change and
    // put back afterwards.
    w_.members.RemoveFromBullet(b);
    // Start from where the transform is right now, not where the world last saw it.
    const btTransform pose = PoseWriter::ExactFrame(b) * b->offset;
    b->kinematic = kinematic;
    int flags = body->getCollisionFlags();
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    w_.members.KinematicChanged(b);
    body->setCollisionFlags(flags);
    // Must follow the change of b->kinematic, which decides between zero mass and the real one.
    ApplyMass(b);
    body->setCenterOfMassTransform(pose);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0.0f);
    w_.members.AddToBullet(b);
    if (kinematic) WakeKinematic(b);
    w_.scene.world().updateSingleAabb(body);
    PoseWriter::UpdateBodyShapes(b);
    w_.joints.BodyChanged(b);
}

void BodyForces::WakeKinematic(BodyRecord* b) {
    w_.scene.world().Wake(b->body.get());
    b->body->activate(true);
    // Carries the body through the next SleepIdleKinematic, which only clears the flag; the one
    // after that lets it rest unless it was set again.
    b->movedThisStep = true;
    awakeKinematic_.Push(b);
}

void BodyForces::SleepIdleKinematic() {
    // A kinematic body that did not move for a whole step has zero velocity now and can rest, so Bullet
    // stops updating it every step, and stops visiting it at all.
    RestingWorld& world = w_.scene.world();
    awakeKinematic_.EraseIf([&world](BodyRecord* b) {
        // Turned dynamic since it was listed, so it leaves the list without being put to sleep.
        if (!b->kinematic) return true;
        if (b->movedThisStep) {
            b->movedThisStep = false;
            return false;
        }
        b->body->forceActivationState(ISLAND_SLEEPING);
        world.Rest(b->body.get());
        return true;
    });
}

}  // namespace ls::bullet
