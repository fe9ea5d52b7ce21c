#pragma once
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct ColliderRecord;
struct JointRecord;

// The world's side of one Rigidbody.
struct BodyRecord {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    size_t index = 0;
    int node = -1;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solid;     // in its shape
    std::vector<ColliderRecord*> triggers;  // its own, outside the shape
    std::vector<JointRecord*> joints;
    BodyRecord* nextAtNode = nullptr;
    btTransform offset = btTransform::getIdentity();  // Bullet body pose = transform frame * offset
    bool kinematic = false;
    float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
    bool useGravity = true;
    bool inWorld = false;
    bool shapeDirty = true;
    bool placed = false;    // has had a pose from its transform
    bool teleport = false;  // its own transform was written: move the simulated body there
    bool relative = false;  // a collider below it moved relative to it
    bool writeBack = false;
    bool movedThisStep = false;

    UniqueList<BodyRecord>::Mark queued;  // to be placed again
    UniqueList<BodyRecord>::Mark awake;   // kinematic and kept awake
    UniqueList<BodyRecord>::Mark isNew;   // colliders below it are still to be handed to it
};

}  // namespace ls::bullet
