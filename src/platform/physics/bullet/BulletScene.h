#pragma once
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/physics/bullet/RestingWorld.h"

namespace ls::bullet {

// Bullet's own objects: the broadphase the queries walk and the dynamics world that steps.
class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    RestingWorld& world() { return *world_; }
    const RestingWorld& world() const { return *world_; }
    const btDbvtBroadphase& broadphase() const { return *broadphase_; }
    btDbvtBroadphase& broadphase() { return *broadphase_; }
    const glm::vec3& gravity() const { return gravity_; }
    // True when the gravity changed.
    bool TakeGravity(const glm::vec3& g);

    // Counts an object added, so a scene's worth of new ones rebalances the broadphase once.
    void Added() { ++proxiesAdded_; }
    void RebalanceIfGrown();
    // A shape Bullet may still point at until the next flush.
    void Bury(std::unique_ptr<btCollisionShape> shape);
    void FreeBuried() { graveyard_.clear(); }
    void Step(float dt);

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<RestingWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> graveyard_;
    glm::vec3 gravity_{0.0f};
    size_t proxiesAdded_ = 0;
};

}  // namespace ls::bullet
