#pragma once
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/ShapeQuery.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct BodyRecord;

// A collider's fields as the world last took them over, which its shapes are built from; they sit in one
// array in the membership's order, apart from the records.
struct ColliderFields {
    Collider* c = nullptr;
    glm::vec3 center{0.0f}, size{1.0f};
    float radius = 0.5f, height = 2.0f;
    int direction = 1;
    ShapeKind kind = ShapeKind::Box;
    bool trigger = false;
};

// The world's side of one collider; its fields are at the same index in the membership's field list.
struct ColliderRecord {
    enum class Mode { None, Static, Trigger, InBody };
    Collider* c = nullptr;
    uint64_t serial = 0;  // order of joining, for stable results
    size_t index = 0;     // in the membership's list
    int node = -1;        // its transform in the tree
    Mode mode = Mode::None;
    BodyRecord* body = nullptr;  // the body it belongs to (triggers too)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> obj;              // own object (static or trigger)
    btTransform offset = btTransform::getIdentity();     // pose in its body's transform frame
    btTransform bodyLocal = btTransform::getIdentity();  // pose in the Bullet body's frame
    int childIndex = -1;
    WorldShape world;  // what queries test, and what the Bullet shape was built from
    ColliderRecord* nextAtNode = nullptr;

    UniqueList<ColliderRecord>::Mark queued;         // to have its Bullet object placed again
    UniqueList<ColliderRecord>::Mark resolveQueued;  // to have its owner body looked up again
    UniqueList<ColliderRecord>::Mark changed;        // a setter changed its fields
};

}  // namespace ls::bullet
