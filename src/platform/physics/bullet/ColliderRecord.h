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

// The world's side of one collider.
struct ColliderRecord {
    enum class Mode { None, Static, Trigger, InBody };
    Collider* c = nullptr;
    ShapeKind kind = ShapeKind::Box;
    uint64_t serial = 0;  // order of joining, for stable results
    size_t index = 0;     // in the membership's list
    int node = -1;        // its transform in the tree
    Mode mode = Mode::None;
    BodyRecord* body = nullptr;  // the body it belongs to (triggers too)
    // The collider's fields as last read.
    glm::vec3 center{0.0f}, size{1.0f};
    float radius = 0.5f, height = 2.0f;
    int direction = 1;
    bool trigger = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> obj;              // own object (static or trigger)
    btTransform offset = btTransform::getIdentity();     // pose in its body's transform frame
    btTransform bodyLocal = btTransform::getIdentity();  // pose in the Bullet body's frame
    int childIndex = -1;
    WorldShape world;  // what queries test, and what the Bullet shape was built from
    ColliderRecord* nextAtNode = nullptr;
    uint16_t paramsQuiet = 0;  // fixed steps without a change while its fields are read before queries

    UniqueList<ColliderRecord>::Mark queued;         // to have its Bullet object placed again
    UniqueList<ColliderRecord>::Mark resolveQueued;  // to have its owner body looked up again
    UniqueList<ColliderRecord>::Mark paramsHot;      // fields read before every query
};

}  // namespace ls::bullet
