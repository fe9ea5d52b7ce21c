#pragma once
#include "platform/physics/ShapeQuery.h"

namespace ls {
class TransformTree;
}

namespace ls::bullet {

class BulletScene;
struct ColliderFields;
struct ColliderRecord;

// A collider's shape in the world, and the Bullet shape that stands for it.
class ShapeBuilder {
public:
    // From the collider's fields as last read and its transform's pose in the tree.
    static WorldShape Compute(const ColliderRecord& r, const ColliderFields& f, const TransformTree& tree);
    // Makes the Bullet shape match `ws` and records it as the collider's world shape; true when a new
    // Bullet shape was made (the old one is buried, a body may still point at it).
    static bool Ensure(ColliderRecord& r, const WorldShape& ws, BulletScene& scene);
};

}  // namespace ls::bullet
