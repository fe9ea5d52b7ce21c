#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet/BodyRecord.h"
#include "platform/physics/bullet/ColliderRecord.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct PhysicsParts;

// Who is in the world: the colliders and bodies, which body each collider belongs to, and whether each
// Bullet object is in Bullet's world. Every way out of the world goes through the same detach.
class WorldMembership {
public:
    explicit WorldMembership(PhysicsParts& w) : w_(w) {}

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    // Takes the Bullet objects out of Bullet's world, before it goes.
    void LeaveBullet();

    // The collider looks for its body again at the next sync.
    void QueueResolve(ColliderRecord* r) { toResolve_.Push(r); }
    // New bodies take over the colliders below them, and queued colliders find their owners.
    void ResolvePending();
    bool AnyPending() const { return !toResolve_.empty() || !newBodies_.empty(); }

    void AddToBullet(BodyRecord* b);
    void RemoveFromBullet(BodyRecord* b);
    // The body switched between kinematic and dynamic.
    void KinematicChanged(BodyRecord* b);
    // Dynamic bodies in transform order (parents first), for writing poses back.
    void SortDynamic();

    const std::vector<std::unique_ptr<ColliderRecord>>& colliders() const { return colliders_; }
    // The collider's fields as the world last took them over.
    ColliderFields& fields(const ColliderRecord* r) { return fields_[r->index]; }
    const std::vector<std::unique_ptr<BodyRecord>>& bodies() const { return bodies_; }
    const std::vector<BodyRecord*>& dynamicBodies() const { return dynamicBodies_; }

private:
    // The nearest body on the collider's object or above it; the first registered where an object has
    // two.
    BodyRecord* OwnerOf(const ColliderRecord* r) const;
    void Detach(ColliderRecord* r);
    void Attach(ColliderRecord* r, ColliderRecord::Mode mode, BodyRecord* owner);

    PhysicsParts& w_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<ColliderFields> fields_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<BodyRecord*> dynamicBodies_;
    UniqueList<ColliderRecord> toResolve_{&ColliderRecord::resolveQueued};
    UniqueList<BodyRecord> newBodies_{&BodyRecord::isNew};
    uint64_t nextSerial_ = 1;
};

}  // namespace ls::bullet
