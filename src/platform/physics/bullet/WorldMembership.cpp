/*
 * Keeps a record for each added collider and rigid body and decides how it appears in Bullet.
 * Adding a collider only makes and queues its record; ResolvePending later attaches it as a static
 * object, a trigger object or a part of a body's shape. A new body enters Bullet at once and has
 * the colliders below it resolved again. The component's userHandle points to its record and also
 * tells that it was added, so a second Add does nothing. Collider records and their fields lie in
 * two vectors that must keep the same order.
 */
#include "platform/physics/bullet/WorldMembership.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"
#include "platform/physics/bullet/ShapeBuilder.h"

namespace ls::bullet {

void WorldMembership::Add(Collider* c) {
    if (c->userHandle) return;
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord* r = rec.get();
    r->c = c;
    r->serial = nextSerial_++;
    ColliderFields f;
    f.c = c;
    if (dynamic_cast<SphereCollider*>(c))
        f.kind = ShapeKind::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(c))
        f.kind = ShapeKind::Capsule;
    else
        f.kind = ShapeKind::Box;
    r->index = colliders_.size();
    colliders_.push_back(std::move(rec));
    fields_.push_back(f);
    // Runs after both pushes, because it looks up the fields entry through the record and fills
    // it.
    w_.sync.ReadParams(r);
    c->userHandle = r;
    w_.sync.Watch(r);
    QueueResolve(r);
}

void WorldMembership::Remove(Collider* c) {
    auto* r = static_cast<ColliderRecord*>(c->userHandle);
    if (!r) return;
    Detach(r);
    w_.scene.Bury(std::move(r->shape));  // a body may still hold it until rebuilt
    toResolve_.Erase(r);
    w_.sync.Forget(r);
    c->userHandle = nullptr;
    const size_t i = r->index;
    // The last entry fills the gap in both vectors: with four colliders, removing index 1 moves
    // record 3 and its fields to 1. If the removed one is last, the swaps change nothing.
    std::swap(colliders_[i], colliders_.back());
    std::swap(fields_[i], fields_.back());
    colliders_[i]->index = i;
    colliders_.pop_back();
    fields_.pop_back();
}

void WorldMembership::Add(Rigidbody* rb) {
    if (rb->userHandle) return;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord* b = rec.get();
    b->rb = rb;
    b->serial = nextSerial_++;
    b->kinematic = rb->kinematic_;
    b->empty = std::make_unique<btEmptyShape>();
    // No motion state is given, so the pose is set on the body directly. The empty shape serves
    // until there are solid colliders to build from.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b->empty.get(), btVector3(0, 0, 0));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyTag);
    b->body->setCenterOfMassTransform(PoseWriter::ExactFrame(b));
    if (b->kinematic)
        b->body->setCollisionFlags(b->body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    w_.forces.ReadParams(b, true);
    if (!b->kinematic) {
        // Velocity and force set on the component before it had a Bullet body are handed over
        // here. The pending force is then cleared so that it cannot be applied twice; a kinematic
        // body just drops it.
        b->body->setLinearVelocity(B(rb->velocity_));
        b->body->setAngularVelocity(B(rb->angularVelocity_));
        b->body->applyCentralForce(B(rb->pendingForce_));
    }
    rb->pendingForce_ = glm::vec3(0.0f);
    b->index = bodies_.size();
    bodies_.push_back(std::move(rec));
    rb->userHandle = b;
    w_.sync.Watch(b);
    if (!b->kinematic) {
        dynamicBodies_.push_back(b);
        SortDynamic();
    }
    AddToBullet(b);
    newBodies_.Push(b);
    w_.sync.QueueBody(b);
    w_.joints.QueueJointsOf(b);
}

void WorldMembership::Remove(Rigidbody* rb) {
    auto* b = static_cast<BodyRecord*>(rb->userHandle);
    if (!b) return;
    if (!b->kinematic) {
        // Saved on the component, from where a later Add starts the new body.
        rb->velocity_ = G(b->body->getLinearVelocity());
        rb->angularVelocity_ = G(b->body->getAngularVelocity());
    }
    w_.joints.BodyLeaving(b);
    RemoveFromBullet(b);
    // Its colliders go to whichever body is above them now, or stand alone.
    for (auto* list : {&b->solid, &b->triggers}) {
        // Loops over a copy, since Detach erases the collider from the list itself.
        for (ColliderRecord* r : std::vector<ColliderRecord*>(*list)) {
            Detach(r);
            QueueResolve(r);
        }
    }
    w_.sync.Forget(b);
    w_.forces.Forget(b);
    newBodies_.Erase(b);
    std::erase(dynamicBodies_, b);
    rb->userHandle = nullptr;
    b->body->setCollisionShape(b->empty.get());
    w_.scene.Bury(std::move(b->compound));
    const size_t i = b->index;
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
    bodies_.pop_back();
}

void WorldMembership::LeaveBullet() {
    btDiscreteDynamicsWorld& world = w_.scene.world();
    // Everything leaves the world before the records are cleared, as clearing destroys objects the
    // world would still point to.
    for (auto& b : bodies_)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& r : colliders_)
        if (r->obj) world.removeCollisionObject(r->obj.get());
    bodies_.clear();
    colliders_.clear();
    fields_.clear();
}

void WorldMembership::Detach(ColliderRecord* r) {
    switch (r->mode) {
        case ColliderRecord::Mode::Static:
        case ColliderRecord::Mode::Trigger:
            // The world holds a plain pointer, so the object is taken out before it is destroyed;
            // the world wakes it from rest on the way.
            w_.scene.world().removeCollisionObject(r->obj.get());
            r->obj.reset();
            if (r->body) std::erase(r->body->triggers, r);
            break;
        case ColliderRecord::Mode::InBody:
            if (r->body) {
                std::erase(r->body->solid, r);
                // A collider in a body has no object of its own, so leaving means the body's shape
                // must be rebuilt without it.
                r->body->shapeDirty = true;
                w_.sync.QueueBody(r->body);
            }
            break;
        case ColliderRecord::Mode::None:
            break;
    }
    r->mode = ColliderRecord::Mode::None;
    r->body = nullptr;
    r->childIndex = -1;
}

void WorldMembership::Attach(ColliderRecord* r, ColliderRecord::Mode mode, BodyRecord* owner) {
    r->mode = mode;
    r->body = owner;
    const WorldShape ws = ShapeBuilder::Compute(*r, fields(r), w_.sync.tree());
    // Needed in all modes: the object made below uses this shape, and a body builds its own from
    // those of its colliders.
    ShapeBuilder::Ensure(*r, ws, w_.scene);
    if (mode == ColliderRecord::Mode::InBody) {
        owner->solid.push_back(r);
        owner->shapeDirty = true;
        w_.sync.QueueBody(owner);
        return;
    }
    if (mode == ColliderRecord::Mode::Trigger && owner) owner->triggers.push_back(r);
    r->obj = std::make_unique<btCollisionObject>();
    r->obj->setCollisionShape(r->shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (mode == ColliderRecord::Mode::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->obj->setCollisionFlags(flags);
    r->obj->setUserPointer(r);
    r->obj->setUserIndex(kColliderTag);
    r->obj->setWorldTransform(btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos)));
    // Ensure records only size, axis and kind, so the pose is stored here. Colliders in a body
    // have returned by now; their world pose follows from the body's.
    r->world.pos = ws.pos;
    r->world.rot = ws.rot;
    // A mask of 0 fails Bullet's pair filter against every group, so a trigger forms no pairs with
    // other objects.
    if (mode == ColliderRecord::Mode::Trigger)
        w_.scene.world().addCollisionObject(r->obj.get(), kQueryGroup, 0);
    else
        w_.scene.world().addCollisionObject(r->obj.get(), kStaticGroup, kStaticMask);
    r->obj->forceActivationState(ISLAND_SLEEPING);
    w_.scene.world().Rest(r->obj.get());  // the step has nothing to do for it; queries still find it
    w_.scene.Added();
}

// Climbs from the collider's own node towards the root and stops at the first node that has a
// body. If several share that node, the lowest serial wins: of 7 and 3 it is 3, the one added
// first, whatever the order of the list.
BodyRecord* WorldMembership::OwnerOf(const ColliderRecord* r) const {
    const TransformTree& tree = w_.sync.tree();
    for (int n = r->node; n >= 0; n = tree.parent(n)) {
        BodyRecord* best = nullptr;
        for (BodyRecord* b = w_.sync.BodiesAt(n); b; b = b->nextAtNode)
            if (!best || b->serial < best->serial) best = b;
        if (best) return best;
    }
    return nullptr;
}

void WorldMembership::ResolvePending() {
    const TransformTree& tree = w_.sync.tree();
    // A new body takes over the colliders below it.
    newBodies_.Drain([&](BodyRecord* b) {
        // Walks the whole subtree, even past nodes with bodies of their own. Colliders that keep
        // their owner are queued for nothing, but the comparison further down returns before
        // touching their Bullet side. Draining new bodies first lets their colliders be settled in
        // this same call.
        std::vector<int> stack{b->node};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            for (ColliderRecord* r = w_.sync.CollidersAt(n); r; r = r->nextAtNode) QueueResolve(r);
            for (int c = tree.firstChild(n); c != -1; c = tree.nextSibling(c)) stack.push_back(c);
        }
    });
    toResolve_.Drain([&](ColliderRecord* r) {
        BodyRecord* owner = OwnerOf(r);
        // Trigger is tested before owner: a trigger below a body stays a separate object and is
        // only listed with that body.
        const ColliderRecord::Mode want = fields(r).trigger ? ColliderRecord::Mode::Trigger
                                          : owner           ? ColliderRecord::Mode::InBody
                                                            : ColliderRecord::Mode::Static;
        if (want == r->mode && owner == r->body) return;
        Detach(r);
        Attach(r, want, owner);
    });
    // After a scene's worth of new objects the broadphase trees are worth rebalancing.
    w_.scene.RebalanceIfGrown();
}

void WorldMembership::AddToBullet(BodyRecord* b) {
    if (b->inWorld) return;
    int group, mask;
    // Without solid colliders the body can touch nothing, so it enters with mask 0, as a new body
    // does. Group and mask are fixed on entry; to change them the body must leave with
    // RemoveFromBullet and be added again.
    if (b->solid.empty()) {
        group = kQueryGroup;
        mask = 0;
    } else if (b->kinematic) {
        group = kKinematicGroup;
        mask = kStaticMask;
    } else {
        group = kDynamicGroup;
        mask = kDynamicMask;
    }
    w_.scene.world().addRigidBody(b->body.get(), group, mask);
    w_.forces.ApplyGravity(b);  // adding resets it
    b->inWorld = true;
    w_.scene.Added();
    w_.joints.Resume(b);
}

void WorldMembership::RemoveFromBullet(BodyRecord* b) {
    if (!b->inWorld) return;
    // The reverse order of AddToBullet: joints are suspended while the body is still in the world
    // and resumed only once it is back.
    w_.joints.Suspend(b);
    w_.scene.world().removeRigidBody(b->body.get());
    b->inWorld = false;
}

// Expects b->kinematic to hold the new value already.
void WorldMembership::KinematicChanged(BodyRecord* b) {
    if (b->kinematic) {
        std::erase(dynamicBodies_, b);
    } else {
        dynamicBodies_.push_back(b);
        SortDynamic();
    }
}

// Has to run whenever a dynamic body is added or node numbers change. The serial settles ties
// between bodies on one node, which std::sort alone would leave in no fixed order.
void WorldMembership::SortDynamic() {
    std::sort(dynamicBodies_.begin(), dynamicBodies_.end(), [](const BodyRecord* x, const BodyRecord* y) {
        return x->node != y->node ? x->node < y->node : x->serial < y->serial;
    });
}

}  // namespace ls::bullet
