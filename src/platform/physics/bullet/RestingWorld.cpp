/*
 * Takes objects out of the lists Bullet steps through, and puts them back, by constant-time swaps
 * with the last entry. A broadphase handle together with a world array index of -1 marks an object
 * as resting. A body's third user index mirrors its slot in the non-static list, so adding,
 * resting, waking and removing all have to keep that index in step with the list.
 */
#include "platform/physics/bullet/RestingWorld.h"

namespace ls::bullet {

void RestingWorld::NoteMovable(btRigidBody* body) {
    const int last = m_nonStaticRigidBodies.size() - 1;
    // Bullet appends only non-static bodies to this list, so the body is in it just when it is the
    // last entry; a static one gets -1.
    body->setUserIndex3(last >= 0 && m_nonStaticRigidBodies[last] == body ? last : -1);
}

void RestingWorld::TakeFromMovable(btRigidBody* body) {
    const int i = body->getUserIndex3();
    if (i < 0 || i >= m_nonStaticRigidBodies.size() || m_nonStaticRigidBodies[i] != body) return;
    // The same swap with the last one that Bullet's own removal does, so the order is what it would be.
    const int last = m_nonStaticRigidBodies.size() - 1;
    m_nonStaticRigidBodies.swap(i, last);
    m_nonStaticRigidBodies.pop_back();
    // With five entries, taking out slot 1 moves the entry from slot 4 there, and its index must
    // become 1.
    if (i < last) m_nonStaticRigidBodies[i]->setUserIndex3(i);
    body->setUserIndex3(-1);
}

void RestingWorld::Rest(btCollisionObject* o) {
    const int i = o->getWorldArrayIndex();
    if (!o->getBroadphaseHandle() || i < 0 || i >= m_collisionObjects.size() || m_collisionObjects[i] != o)
        return;
    const int last = m_collisionObjects.size() - 1;
    m_collisionObjects.swap(i, last);
    m_collisionObjects.pop_back();
    if (i < last) m_collisionObjects[i]->setWorldArrayIndex(i);
    o->setWorldArrayIndex(-1);
    if (btRigidBody* body = btRigidBody::upcast(o)) TakeFromMovable(body);
    ++resting_;
}

void RestingWorld::Wake(btCollisionObject* o) {
    if (!Resting(o)) return;
    o->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(o);
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && !body->isStaticObject()) {
        m_nonStaticRigidBodies.push_back(body);
        NoteMovable(body);
    }
    --resting_;
}

void RestingWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    NoteMovable(body);
}

void RestingWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NoteMovable(body);
}

void RestingWorld::removeRigidBody(btRigidBody* body) {
    Wake(body);
    if (body->getUserIndex3() >= 0)
        TakeFromMovable(body);
    else
        m_nonStaticRigidBodies.remove(body);
    // Calls the collision world directly, because the non-static list is already done and the
    // dynamics world would search it again.
    btCollisionWorld::removeCollisionObject(body);
}

void RestingWorld::removeCollisionObject(btCollisionObject* o) {
    if (btRigidBody* body = btRigidBody::upcast(o)) {
        removeRigidBody(body);
        return;
    }
    Wake(o);
    btCollisionWorld::removeCollisionObject(o);
}

}  // namespace ls::bullet
