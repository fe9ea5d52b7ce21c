#pragma once
#include <btBulletDynamicsCommon.h>

namespace ls::bullet {

// Bullet's dynamics world, able to take resting objects out of the lists its step walks. Bullet visits
// every object it holds each step, asleep or not, so a crowd of still hit boxes cost a step as much as a
// moving one. A resting object keeps its broadphase proxy, so queries and dynamic bodies still meet it;
// only static objects and sleeping kinematic bodies rest, which the step would leave alone anyway.
//
// Every way out of the world (removeRigidBody, removeCollisionObject) wakes the object first, so Bullet
// frees its proxy as usual.
class RestingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Out of the step; a no-op for an object not in the world or resting already.
    void Rest(btCollisionObject* o);
    // Back in the step.
    void Wake(btCollisionObject* o);
    static bool Resting(const btCollisionObject* o) {
        return o->getBroadphaseHandle() && o->getWorldArrayIndex() < 0;
    }
    // Objects in the world, resting ones included.
    int ObjectCount() const { return getNumCollisionObjects() + resting_; }
    int RestingCount() const { return resting_; }

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;

private:
    // A body's place in the non-static list is kept in its third user index, so it leaves in constant
    // time instead of Bullet's search through thousands.
    void NoteMovable(btRigidBody* body);
    void TakeFromMovable(btRigidBody* body);

    int resting_ = 0;
};

}  // namespace ls::bullet
