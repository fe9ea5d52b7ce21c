#pragma once
#include <LinearMath/btTransform.h>

#include "platform/physics/bullet/BodyRecord.h"
#include "platform/physics/bullet/ColliderRecord.h"

namespace ls::bullet {

struct PhysicsParts;

// Places Bullet's objects where the scene has them (static and trigger colliders, kinematic bodies,
// written dynamic bodies, compound shapes of several colliders), and writes simulated bodies back.
class PoseWriter {
public:
    explicit PoseWriter(PhysicsParts& w) : w_(w) {}

    void RefreshOwn(ColliderRecord* r);
    void RefreshBody(BodyRecord* b);
    // Simulated dynamic bodies onto their transforms.
    void WriteBack();

    // The body's transform frame as the tree last saw it, and as it is right now.
    btTransform NodeFrame(const BodyRecord* b) const;
    static btTransform ExactFrame(const BodyRecord* b);
    // The world shapes of a body's colliders, from its Bullet pose.
    static void UpdateBodyShapes(BodyRecord* b);

private:
    void RebuildBodyShape(BodyRecord* b);

    PhysicsParts& w_;
};

}  // namespace ls::bullet
