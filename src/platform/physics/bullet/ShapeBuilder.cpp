/*
 * Turns a collider's fields and its node's pose into a shape in world units, then keeps a Bullet
 * shape of that size on the record. Compute stores nothing. Ensure compares the result with the
 * recorded size and axis and builds only on a difference, so a collider that merely moves keeps
 * its Bullet shape. Ensure does not record position and rotation; that is left to the caller.
 */
#include "platform/physics/bullet/ShapeBuilder.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/TransformTree.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletScene.h"
#include "platform/physics/bullet/ColliderRecord.h"

namespace ls::bullet {

WorldShape ShapeBuilder::Compute(const ColliderRecord& r, const ColliderFields& f,
                                 const TransformTree& tree) {
    const TransformTree::Pose& n = tree.pose(r.node);
    WorldShape ws;
    ws.kind = f.kind;
    ws.pos = tree.TransformPoint(r.node, f.center);
    ws.rot = glm::mat3_cast(SafeNormalize(n.rot));
    glm::vec3 s = glm::abs(n.scale);
    if (!Finite(s)) s = glm::vec3(0.0f);
    switch (f.kind) {
        case ShapeKind::Box:
            ws.half = 0.5f * glm::abs(f.size) * s;
            break;
        case ShapeKind::Sphere:
            // The largest scale wins: radius 0.5 under scale (1, 3, 2) gives 1.5.
            ws.half = glm::vec3(std::fabs(f.radius) * std::max({s.x, s.y, s.z}), 0.0f, 0.0f);
            break;
        case ShapeKind::Capsule: {
            const int axis = std::clamp(f.direction, 0, 2);
            const float rad = std::fabs(f.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            // Height includes the caps. Radius 0.5 and height 2 at scale 1 leave half.y at 0.5;
            // height 0.6 is raised to the radius and leaves 0, a ball.
            const float halfTotal = std::max(std::fabs(f.height) * s[axis] * 0.5f, rad);
            ws.axis = static_cast<uint8_t>(axis);
            ws.half = glm::vec3(rad, halfTotal - rad, 0.0f);
            break;
        }
    }
    // A NaN would never equal the recorded size and so force a new shape each time; zero compares
    // equal, and Ensure raises it to kMinBulletSize.
    if (!Finite(ws.half)) ws.half = glm::vec3(0.0f);
    if (!Finite(ws.pos)) ws.pos = glm::vec3(0.0f);
    return ws;
}

bool ShapeBuilder::Ensure(ColliderRecord& r, const WorldShape& ws, BulletScene& scene) {
    const bool same = r.shape && r.world.half == ws.half && r.world.axis == ws.axis;
    r.world.half = ws.half;
    r.world.axis = ws.axis;
    r.world.kind = ws.kind;
    if (same) return false;
    std::unique_ptr<btCollisionShape> shape;
    switch (ws.kind) {
        case ShapeKind::Box: {
            const glm::vec3 h = glm::max(ws.half, glm::vec3(kMinBulletSize));
            auto box = std::make_unique<btBoxShape>(B(h));
            // A thin box gets a thinner margin: a smallest half extent of 0.1 gives 0.025, and
            // from 0.16 up it stays 0.04.
            box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(ws.half.x, kMinBulletSize));
            break;
        case ShapeKind::Capsule: {
            const float rad = std::max(ws.half.x, kMinBulletSize);
            // Bullet's capsule height is the distance between the cap centres, without the caps.
            const float len = 2.0f * ws.half.y;
            if (ws.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(rad, len);
            else if (ws.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(rad, len);
            else
                shape = std::make_unique<btCapsuleShape>(rad, len);
            break;
        }
    }
    scene.Bury(std::move(r.shape));
    r.shape = std::move(shape);
    if (r.obj) r.obj->setCollisionShape(r.shape.get());
    return true;
}

}  // namespace ls::bullet
