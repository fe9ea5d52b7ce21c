/*
 * Carries changes in the scene's transforms and component fields over to the physics side. A sync
 * compares transforms, takes over changed fields, settles which body owns each waiting collider,
 * turns the tree's changes into queued colliders and bodies, and then flushes those queues through
 * the pose writer. Pending joints come last, once the bodies are placed. Each tree node heads two
 * linked lists, threaded through nextAtNode, of the bodies and colliders on it; they lead from a
 * changed node to its records and must follow every renumbering.
 */
#include "platform/physics/bullet/TransformSync.h"

#include "platform/physics/Physics.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"

namespace ls::bullet {

void TransformSync::Sync(SyncDepth depth) {
    Check(depth == SyncDepth::Everything);
    GrowNodeLists();
    TakeChangedFields();
    if (depth != SyncDepth::Written) CheckBodyFields();
    // Owners are settled before the changes are processed, because ProcessChanges picks the queue
    // by each collider's mode and body.
    w_.members.ResolvePending();
    ProcessChanges(false);
    Flush();
    if (w_.joints.AnyPending()) w_.joints.EvaluatePending();
}

void TransformSync::SyncForQuery() {
    // Bodies' masses and drag do not change what a query finds, so they wait for the fixed step.
    if (Physics::autoSyncTransforms) {
        Sync(SyncDepth::Everything);
        return;
    }
    if (PendingWork() || tree_.AnyWritten()) Sync(SyncDepth::Written);
}

void TransformSync::SyncIfPending() {
    // Unlike SyncForQuery, this does not ask the tree for written transforms, so those alone start
    // no sync here.
    if (PendingWork()) Sync(SyncDepth::Written);
}

bool TransformSync::PendingWork() const {
    return treeDirty_ || w_.members.AnyPending() || w_.joints.AnyPending() || w_.joints.AnyChanged() ||
           !changedColliders_.empty() || !dirtyColliders_.empty() || !dirtyBodies_.empty();
}

// ---------------------------------------------------------------- watched transforms

void TransformSync::GrowNodeLists() {
    if (nodeBodies_.size() < tree_.size()) {
        nodeBodies_.resize(tree_.size(), nullptr);
        nodeColliders_.resize(tree_.size(), nullptr);
    }
}

void TransformSync::Link(ColliderRecord* r) {
    ColliderRecord*& head = nodeColliders_[static_cast<size_t>(r->node)];
    r->nextAtNode = head;
    head = r;
}

void TransformSync::Link(BodyRecord* b) {
    BodyRecord*& head = nodeBodies_[static_cast<size_t>(b->node)];
    b->nextAtNode = head;
    head = b;
}

// Walks the links rather than the records, so the head needs no case of its own; a record that is
// not on the list leaves it unchanged.
void TransformSync::Unlink(ColliderRecord* r) {
    ColliderRecord** link = &nodeColliders_[static_cast<size_t>(r->node)];
    while (*link && *link != r) link = &(*link)->nextAtNode;
    if (*link) *link = r->nextAtNode;
    r->nextAtNode = nullptr;
}

void TransformSync::Unlink(BodyRecord* b) {
    BodyRecord** link = &nodeBodies_[static_cast<size_t>(b->node)];
    while (*link && *link != b) link = &(*link)->nextAtNode;
    if (*link) *link = b->nextAtNode;
    b->nextAtNode = nullptr;
}

void TransformSync::Watch(ColliderRecord* r) {
    r->node = tree_.Acquire(&r->c->transform());
    // Acquire may return a node beyond the end of the lists, and Link indexes them without a
    // check.
    GrowNodeLists();
    Link(r);
}

void TransformSync::Watch(BodyRecord* b) {
    b->node = tree_.Acquire(&b->rb->transform());
    GrowNodeLists();
    Link(b);
}

void TransformSync::Forget(ColliderRecord* r) {
    dirtyColliders_.Erase(r);
    changedColliders_.Erase(r);
    // Unlink finds the list through r->node, so it runs before the node is released.
    Unlink(r);
    tree_.Release(r->node);
    // Only marks the tree, so node numbers hold until the next Check; the mark also counts as
    // pending work, which lets a query start the rebuild.
    if (tree_.WantsRebuild()) treeDirty_ = true;
}

void TransformSync::Forget(BodyRecord* b) {
    dirtyBodies_.Erase(b);
    Unlink(b);
    tree_.Release(b->node);
    if (tree_.WantsRebuild()) treeDirty_ = true;
}

// Renumbers the watched transforms after a change of parent (or when released ones leave too many
// gaps); who belongs to which body may have changed with it.
void TransformSync::RebuildTree() {
    tree_.Rebuild();
    // The old lists are dropped whole: Link overwrites nextAtNode in each record, so nothing of
    // the old chains survives.
    nodeBodies_.assign(tree_.size(), nullptr);
    nodeColliders_.assign(tree_.size(), nullptr);
    for (auto& b : w_.members.bodies()) {
        b->node = tree_.Find(&b->rb->transform());
        Link(b.get());
    }
    for (auto& r : w_.members.colliders()) {
        r->node = tree_.Find(&r->c->transform());
        Link(r.get());
        w_.members.QueueResolve(r.get());
    }
    // The dynamic bodies are ordered by node number, and those numbers have just changed.
    w_.members.SortDynamic();
    treeDirty_ = false;
}

// Takes the transforms below a node that changed parent (or lost a watched ancestor) off the tree and
// watches them again where they are now; their colliders look for their body again.
void TransformSync::Reanchor(int node) {
    std::vector<int> nodes;
    tree_.Subtree(node, nodes);
    std::vector<BodyRecord*> movedBodies;
    std::vector<ColliderRecord*> movedColliders;
    // Records are gathered before any is moved, since Unlink clears the nextAtNode these loops
    // follow.
    for (int n : nodes) {
        for (BodyRecord* b = BodiesAt(n); b; b = b->nextAtNode) movedBodies.push_back(b);
        for (ColliderRecord* r = CollidersAt(n); r; r = r->nextAtNode) movedColliders.push_back(r);
    }
    for (BodyRecord* b : movedBodies) Unlink(b);
    for (ColliderRecord* r : movedColliders) Unlink(r);
    // Release needs the old node number, which Watch below overwrites.
    for (BodyRecord* b : movedBodies) tree_.Release(b->node);
    for (ColliderRecord* r : movedColliders) tree_.Release(r->node);
    for (BodyRecord* b : movedBodies) {
        Watch(b);
        QueueBody(b);
    }
    for (ColliderRecord* r : movedColliders) {
        Watch(r);
        w_.members.QueueResolve(r);
    }
    w_.members.SortDynamic();
}

void TransformSync::Check(bool all) {
    if (treeDirty_ || tree_.WantsRebuild()) RebuildTree();
    // Each failed check names one node, which is anchored again before the next try. Up to 31
    // failures are settled in place this way; a 32nd leads to renumbering everything and a full
    // comparison.
    for (int attempt = 0; attempt < 32; ++attempt) {
        if (all ? tree_.CheckAll() : tree_.CheckWritten()) return;
        Reanchor(tree_.Failed());
    }
    RebuildTree();
    tree_.CheckAll();
}

void TransformSync::ProcessChanges(bool fromWriteBack) {
    for (const TransformTree::Change& ch : tree_.Changes()) {
        const size_t n = static_cast<size_t>(ch.node);
        for (BodyRecord* b = nodeBodies_[n]; b; b = b->nextAtNode) {
            // Neither flag is set for poses that came from the simulation, or a body's own motion
            // would count as a teleport or be written back again.
            if (ch.local && !fromWriteBack) b->teleport = true;
            if (!b->kinematic && !ch.local && !fromWriteBack) b->writeBack = true;  // keep its world pose
            QueueBody(b);
        }
        for (ColliderRecord* r = nodeColliders_[n]; r; r = r->nextAtNode) {
            if (r->mode == ColliderRecord::Mode::InBody) {
                // A collider on its body's own node keeps its place relative to the body; one on
                // another node may have moved against it.
                if (!fromWriteBack && r->node != r->body->node) r->body->relative = true;
                QueueBody(r->body);
            } else if (r->mode != ColliderRecord::Mode::None) {
                QueueCollider(r);
            }
        }
    }
    tree_.ClearChanges();
}

void TransformSync::Flush() {
    // Buried shapes are freed only after both queues have run, because until its refresh a body
    // may still point at one.
    dirtyColliders_.Drain([&](ColliderRecord* r) { w_.poses.RefreshOwn(r); });
    dirtyBodies_.Drain([&](BodyRecord* b) { w_.poses.RefreshBody(b); });
    w_.scene.FreeBuried();
}

void TransformSync::TakeWriteBack() {
    ProcessChanges(true);
    Flush();
}

// ---------------------------------------------------------------- component fields

namespace {

struct FieldChange {
    bool any = false;
    bool trigger = false;
};

// Compares each field with the copy kept from the last read and overwrites the copy where they
// differ. A field holding NaN never equals itself, so it counts as changed at each read.
FieldChange TakeFields(ColliderFields& f) {
    const Collider* c = f.c;
    FieldChange ch;
    auto take = [&ch](auto& mine, const auto& theirs) {
        if (!(mine == theirs)) {
            mine = theirs;
            ch.any = true;
        }
    };
    take(f.center, c->center());
    // The kind was picked by dynamic_cast when the collider was added, which is what makes these
    // static casts valid.
    switch (f.kind) {
        case ShapeKind::Box:
            take(f.size, static_cast<const BoxCollider*>(c)->size());
            break;
        case ShapeKind::Sphere:
            take(f.radius, static_cast<const SphereCollider*>(c)->radius());
            break;
        case ShapeKind::Capsule: {
            const auto* cap = static_cast<const CapsuleCollider*>(c);
            take(f.radius, cap->radius());
            take(f.height, cap->height());
            take(f.direction, cap->direction());
            break;
        }
    }
    // Reported separately because a trigger flip changes the mode the collider needs, not just its
    // shape, so Changed must also queue it for resolving.
    if (f.trigger != c->isTrigger()) {
        f.trigger = c->isTrigger();
        ch.any = ch.trigger = true;
    }
    return ch;
}

}  // namespace

bool TransformSync::ReadParams(ColliderRecord* r) {
    const FieldChange ch = TakeFields(w_.members.fields(r));
    if (ch.any) Changed(r, ch.trigger);
    return ch.any;
}

// A collider in mode None has nothing in Bullet to update; Attach computes its shape from the new
// fields later.
void TransformSync::Changed(ColliderRecord* r, bool trigger) {
    if (trigger) w_.members.QueueResolve(r);
    if (r->mode == ColliderRecord::Mode::InBody) {
        r->body->relative = true;
        QueueBody(r->body);
    } else if (r->mode != ColliderRecord::Mode::None) {
        QueueCollider(r);
    }
}

// Every write goes through a setter, so only the colliders and joints on the changed lists are read; the
// thousands that did not change are not touched.
void TransformSync::TakeChangedFields() {
    changedColliders_.Drain([&](ColliderRecord* r) { ReadParams(r); });
    w_.joints.TakeChanged();
}

void TransformSync::CheckBodyFields() {
    // A kinematic body's mass, drag and gravity do nothing until it turns dynamic, and SetKinematic
    // reads them then, so only dynamic bodies are looked at.
    for (BodyRecord* b : w_.members.dynamicBodies()) w_.forces.ReadParams(b, false);
    // Gravity is one setting for the whole scene, so a change goes to kinematic bodies too, unlike
    // the field reading above.
    if (w_.scene.TakeGravity(Physics::gravity))
        for (auto& b : w_.members.bodies()) w_.forces.ApplyGravity(b.get());
}

}  // namespace ls::bullet
