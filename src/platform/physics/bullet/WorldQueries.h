/*
 * Answers ray and sphere queries on the physics world, syncing it before the search and settling
 * equal distances by serial.
 */
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/physics/Physics.h"

namespace ls::bullet {

struct PhysicsParts;

// Rays and sphere overlaps on the exact shapes, with Bullet's broadphase narrowing the candidates.
class WorldQueries {
public:
    explicit WorldQueries(PhysicsParts& w) : w_(w) {}

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask);
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, int layerMask);

private:
    PhysicsParts& w_;
    // Scratch stack for the tree walk, kept between calls to reuse its memory; one ray query must
    // not start inside another.
    std::vector<std::pair<const btDbvtNode*, float>> rayStack_;
};

}  // namespace ls::bullet
