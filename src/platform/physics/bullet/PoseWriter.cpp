/*
 * Carries poses between the scene's transforms and Bullet's bodies, in both directions. Everything
 * rests on one relation: Bullet pose = transform frame * offset, so the frame is recovered as pose
 * * offset inverse. RefreshBody takes scene changes in, by moving the body where it can and
 * through RebuildBodyShape where the shape must change, while WriteBack sends simulated poses out.
 * Both finish with UpdateBodyShapes, so the shapes that queries test follow the body.
 */
#include "platform/physics/bullet/PoseWriter.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"
#include "platform/physics/bullet/ShapeBuilder.h"

namespace ls::bullet {

// Uses the pose stored in the transform tree, which is as recent as the tree's last refresh;
// ExactFrame asks the Transform itself. Scale is left out of both, and a zero or non-finite
// rotation becomes identity.
btTransform PoseWriter::NodeFrame(const BodyRecord* b) const {
    const TransformTree::Pose& n = w_.sync.tree().pose(b->node);
    return btTransform(B(SafeNormalize(n.rot)), B(n.pos));
}

btTransform PoseWriter::ExactFrame(const BodyRecord* b) {
    const Transform& t = b->rb->transform();
    return btTransform(B(SafeNormalize(t.rotation())), B(t.position()));
}

// Updates position and rotation from bodyLocal, which must therefore be current; sizes are left as
// they are.
void PoseWriter::UpdateBodyShapes(BodyRecord* b) {
    const btTransform& pose = b->body->getWorldTransform();
    for (ColliderRecord* r : b->solid) {
        const btTransform w = pose * r->bodyLocal;
        r->world.pos = G(w.getOrigin());
        r->world.rot = glm::mat3_cast(G(w.getRotation()));
    }
}

// For colliders with a Bullet object of their own; those inside a body have none and are skipped.
void PoseWriter::RefreshOwn(ColliderRecord* r) {
    if (!r->obj) return;
    const WorldShape ws = ShapeBuilder::Compute(*r, w_.members.fields(r), w_.sync.tree());
    ShapeBuilder::Ensure(*r, ws, w_.scene);
    r->world.pos = ws.pos;
    r->world.rot = ws.rot;
    r->obj->setWorldTransform(btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos)));
    // The world does not refresh all bounds in each step, so without this the broadphase would
    // keep the old place.
    w_.scene.world().updateSingleAabb(r->obj.get());
}

// Gives the body a new shape while it is out of Bullet's world, then puts it back. The old pose
// and old offset are needed for most of the way, so b->offset is replaced near the end.
void PoseWriter::RebuildBodyShape(BodyRecord* b) {
    btRigidBody* body = b->body.get();
    const btTransform oldPose = body->getWorldTransform();
    // The transform side of the body stays where it is: the scene's for kinematic bodies and for bodies
    // that were never placed, the simulated one otherwise.
    const btTransform frame = (b->kinematic || !b->placed) ? NodeFrame(b) : oldPose * b->offset.inverse();
    w_.members.RemoveFromBullet(b);

    const btTransform nodeInv = NodeFrame(b).inverse();
    for (ColliderRecord* r : b->solid) {
        const WorldShape ws = ShapeBuilder::Compute(*r, w_.members.fields(r), w_.sync.tree());
        ShapeBuilder::Ensure(*r, ws, w_.scene);
        r->offset = nodeInv * btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos));
    }
    btCollisionShape* shape = nullptr;
    btTransform newOffset = btTransform::getIdentity();
    // The body still points at the old compound until setCollisionShape, so it is held here and
    // buried after that.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b->compound);
    if (b->solid.empty()) {
        shape = b->empty.get();
    } else if (b->solid.size() == 1) {
        // A lone collider's shape is used directly, so the Bullet body sits at the collider: one
        // placed 1 above the transform gives an offset of y = 1. With several, the body sits at
        // the transform and the children carry the offsets.
        ColliderRecord* r = b->solid.front();
        shape = r->shape.get();
        newOffset = r->offset;
        r->bodyLocal = btTransform::getIdentity();
        r->childIndex = -1;
    } else {
        b->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->solid.size()));
        for (size_t i = 0; i < b->solid.size(); ++i) {
            ColliderRecord* r = b->solid[i];
            b->compound->addChildShape(r->offset, r->shape.get());
            r->childIndex = static_cast<int>(i);
            r->bodyLocal = r->offset;
        }
        shape = b->compound.get();
    }
    body->setCollisionShape(shape);
    w_.scene.Bury(std::move(oldCompound));
    w_.forces.ApplyMass(b);
    const btTransform newPose = frame * newOffset;
    body->setCenterOfMassTransform(newPose);
    // A kinematic body keeps the motion it had since the last step.
    if (b->kinematic && b->placed)
        body->setInterpolationWorldTransform(oldPose * b->offset.inverse() * newOffset);
    // Joint frames are relative to the Bullet body; keep them where they were in the world.
    if (!NearlySame(oldPose, newPose)) {
        // Since newPose * change = oldPose, each frame keeps its world place. If the body goes
        // from x = 0 to x = 1, change is -1 and a frame at 2 becomes 1, still at world x = 2.
        const btTransform change = newPose.inverse() * oldPose;
        for (JointRecord* j : b->joints) {
            if (!j->c) continue;
            btTransform fa = j->c->getAFrame(), fb = j->c->getBFrame();
            if (j->a == b) fa = change * fa;
            if (j->b == b) fb = change * fb;
            j->c->setFrames(fa, fb);
        }
    }
    b->offset = newOffset;
    b->placed = true;
    // JointSet::Evaluate waits for this flag to clear before it makes the body's joints.
    b->shapeDirty = false;
    w_.members.AddToBullet(b);
    if (b->kinematic) w_.forces.WakeKinematic(b);
    UpdateBodyShapes(b);
}

void PoseWriter::RefreshBody(BodyRecord* b) {
    // Copied and cleared first, so the early returns below leave no stale request behind.
    const bool teleport = b->teleport, relative = b->relative;
    b->teleport = b->relative = false;
    if (b->shapeDirty || !b->placed) {
        RebuildBodyShape(b);
        return;
    }
    btRigidBody* body = b->body.get();
    const bool fromScene = b->kinematic || teleport;
    if (fromScene || relative) {
        // Offsets of the colliders against the body's transform, and their sizes.
        const btTransform nodeInv = NodeFrame(b).inverse();
        bool rebuild = false;
        for (ColliderRecord* r : b->solid) {
            const WorldShape ws = ShapeBuilder::Compute(*r, w_.members.fields(r), w_.sync.tree());
            if (ShapeBuilder::Ensure(*r, ws, w_.scene)) rebuild = true;
            r->offset = nodeInv * btTransform(B(glm::quat_cast(ws.rot)), B(ws.pos));
        }
        if (rebuild) {
            // For a placed dynamic body the rebuild starts from the Bullet pose, and the teleport
            // flag is already cleared, so the new place would be lost.
            if (teleport && !b->kinematic) {
                // Place the body first so the rebuild keeps the new pose.
                body->setCenterOfMassTransform(NodeFrame(b) * b->offset);
            }
            RebuildBodyShape(b);
            return;
        }
    }
    btTransform newOffset = b->offset;
    if (b->solid.size() == 1) {
        newOffset = b->solid.front()->offset;
    } else if (b->compound && (fromScene || relative)) {
        // Children that have not moved are skipped, and the compound's bounds are recalculated
        // once after the loop instead of for each child.
        for (ColliderRecord* r : b->solid) {
            if (NearlySame(r->bodyLocal, r->offset)) continue;
            b->compound->updateChildTransform(r->childIndex, r->offset, false);
            r->bodyLocal = r->offset;
        }
        b->compound->recalculateLocalAabb();
    }
    if (b->kinematic) {
        // Leaves the interpolation pose alone, so Bullet can work out the body's velocity from how
        // far it moved.
        body->setWorldTransform(NodeFrame(b) * newOffset);
        w_.forces.WakeKinematic(b);
    } else if (teleport) {
        // Sets the interpolation pose too, so the jump does not count as motion; the velocity is
        // kept.
        body->setCenterOfMassTransform(NodeFrame(b) * newOffset);
        body->activate(true);
    } else if (!NearlySame(newOffset, b->offset)) {
        // The colliders shifted but the transform must stay. With the body at y = 5 and the offset
        // going from 1 to 2, the frame is at 4 and the body moves to 6.
        body->setCenterOfMassTransform(body->getWorldTransform() * b->offset.inverse() * newOffset);
        body->activate(true);
    }
    b->offset = newOffset;
    if (b->inWorld) w_.scene.world().updateSingleAabb(body);
    UpdateBodyShapes(b);
}

void PoseWriter::WriteBack() {
    TransformTree& tree = w_.sync.tree();
    for (BodyRecord* b : w_.members.dynamicBodies()) {
        // Sleeping bodies have not moved, so they are skipped unless writeBack asks for one more
        // pass.
        if (!b->inWorld || (!b->body->isActive() && !b->writeBack)) continue;
        b->writeBack = false;
        const btTransform frame = b->body->getWorldTransform() * b->offset.inverse();
        Transform& t = b->rb->transform();
        t.SetPosition(G(frame.getOrigin()));
        t.SetRotation(G(frame.getRotation()));
        // The tree keeps its own copy of the pose; without this NodeFrame would still return the
        // one from before the write.
        tree.Refresh(b->node);
        UpdateBodyShapes(b);
    }
    w_.sync.TakeWriteBack();
}

}  // namespace ls::bullet
