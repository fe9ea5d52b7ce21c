#include "platform/physics/bullet/BulletScene.h"

#include "platform/physics/Physics.h"
#include "platform/physics/bullet/BulletMath.h"

namespace ls::bullet {

BulletScene::BulletScene() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // Pairs for moved shapes are found once in the step, not on every move.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<RestingWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    // Static shapes get their bounds updated when we move them, not every step.
    world_->setForceUpdateAllAabbs(false);
    gravity_ = Physics::gravity;
    world_->setGravity(B(gravity_));
}

BulletScene::~BulletScene() {
    graveyard_.clear();
    world_.reset();
}

bool BulletScene::TakeGravity(const glm::vec3& g) {
    if (g == gravity_ || !Finite(g)) return false;
    gravity_ = g;
    world_->setGravity(B(gravity_));
    return true;
}

void BulletScene::RebalanceIfGrown() {
    const int total = world_->ObjectCount();
    if (proxiesAdded_ > 256 && proxiesAdded_ * 4 > static_cast<size_t>(total)) {
        broadphase_->optimize();
        proxiesAdded_ = 0;
    }
}

void BulletScene::Bury(std::unique_ptr<btCollisionShape> shape) {
    if (shape) graveyard_.push_back(std::move(shape));
}

void BulletScene::Step(float dt) {
    world_->stepSimulation(dt, 0, dt);
}

}  // namespace ls::bullet
