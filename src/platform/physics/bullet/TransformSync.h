#pragma once
#include <vector>

#include "platform/physics/TransformTree.h"
#include "platform/physics/bullet/BodyRecord.h"
#include "platform/physics/bullet/ColliderRecord.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct PhysicsParts;

// How much a sync takes over from the scene.
enum class SyncDepth {
    Written,     // written transforms, and the fields setters changed
    Fields,      // as Written, and the dynamic bodies' fields and gravity
    Everything,  // as Fields, with every watched transform compared
};

// Keeps the world in step with the scene: the watched transforms, the component fields, and the work
// both make for the pose writer (colliders and bodies to place again).
class TransformSync {
public:
    explicit TransformSync(PhysicsParts& w) : w_(w) {}

    void Sync(SyncDepth depth);
    // Before a query: only what was written, changed or is still to be resolved.
    void SyncForQuery();
    // Membership work is waiting (joins, leaves, owners to find).
    void SyncIfPending();

    // Records start and stop being watched where their transforms are.
    void Watch(ColliderRecord* r);
    void Watch(BodyRecord* b);
    void Forget(ColliderRecord* r);
    void Forget(BodyRecord* b);

    void QueueCollider(ColliderRecord* r) { dirtyColliders_.Push(r); }
    void QueueBody(BodyRecord* b) { dirtyBodies_.Push(b); }

    // Takes the collider's fields over; true when any changed.
    bool ReadParams(ColliderRecord* r);
    // A setter changed the collider's fields: they are taken over at the next sync.
    void ShapeChanged(ColliderRecord* r) { changedColliders_.Push(r); }

    const TransformTree& tree() const { return tree_; }
    TransformTree& tree() { return tree_; }
    BodyRecord* BodiesAt(int node) const { return nodeBodies_[static_cast<size_t>(node)]; }
    ColliderRecord* CollidersAt(int node) const { return nodeColliders_[static_cast<size_t>(node)]; }
    // After simulated poses were written back: what the writes changed.
    void TakeWriteBack();

private:
    bool PendingWork() const;
    // Compares transforms; a change of parent is handled where it happened, and only when that keeps
    // failing, or the tree has too many gaps, is everything renumbered.
    void Check(bool all);
    void RebuildTree();
    void Reanchor(int node);
    void GrowNodeLists();
    void Link(ColliderRecord* r);
    void Link(BodyRecord* b);
    void Unlink(ColliderRecord* r);
    void Unlink(BodyRecord* b);
    void TakeChangedFields();
    void CheckBodyFields();
    // The collider's fields changed: its Bullet side is to be placed or built again.
    void Changed(ColliderRecord* r, bool trigger);
    void ProcessChanges(bool fromWriteBack);
    void Flush();

    PhysicsParts& w_;
    TransformTree tree_;
    // What sits on each watched transform.
    std::vector<BodyRecord*> nodeBodies_;
    std::vector<ColliderRecord*> nodeColliders_;
    UniqueList<ColliderRecord> dirtyColliders_{&ColliderRecord::queued};
    UniqueList<BodyRecord> dirtyBodies_{&BodyRecord::queued};
    UniqueList<ColliderRecord> changedColliders_{&ColliderRecord::changed};
    bool treeDirty_ = false;
};

}  // namespace ls::bullet
