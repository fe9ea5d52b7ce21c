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
    Written,     // written transforms, and the fields of new or changing colliders
    Fields,      // written transforms, and every collider, body and joint field
    Everything,  // every watched transform compared, and every field
};

// Keeps the world in step with the scene: the watched transforms, the component fields, and the work
// both make for the pose writer (colliders and bodies to place again).
class TransformSync {
public:
    explicit TransformSync(PhysicsParts& w) : w_(w) {}

    void Sync(SyncDepth depth);
    // Before a query: only what was written or is still to be resolved.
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
    void MakeParamsHot(ColliderRecord* r);
    // A collider's fields changed (MarkDirty): read them now.
    void ShapeChanged(ColliderRecord* r) { ReadParams(r); }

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
    void CheckParams();
    void CheckHotParams();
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
    UniqueList<ColliderRecord> paramsHot_{&ColliderRecord::paramsHot};
    bool treeDirty_ = false;
};

}  // namespace ls::bullet
