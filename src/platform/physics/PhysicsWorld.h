#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace ls {

class Collider;
class Rigidbody;
class CharacterJoint;

// The physics world of the running engine, on Bullet (the pieces are in bullet/). Colliders, bodies and
// joints join it when they are enabled on an active object and leave when disabled, deactivated or destroyed.
// Each fixed step (on scaled time) it takes over moved transforms and changed component fields, simulates,
// and writes dynamic bodies back to their transforms. Writing a dynamic body's own transform moves it there;
// moving its parent does not: it keeps its place in the world, as simulated.
//
// The world watches the transforms it needs and hears of every write to them, so every query and step
// sees each transform as it is at that moment, whenever it was written; only the written ones are looked
// at.
//
// Collider sizes, centres and trigger flags, and joints' connected bodies and limits, are read when the
// component joins and then only when a setter changed one: the next query or fixed step takes the
// changed ones over, and no other. A joint whose connected body is destroyed is looked at again then too.
// Bodies' masses, drag and gravity flags are read at fixed steps (and before a push or a switch to
// dynamic). Layers and tags are read live by the queries.
class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the running engine.
    static PhysicsWorld& Get();
    // The world of the running engine, or null when there is none.
    static PhysicsWorld* Find();

    // --- membership (called by the components)
    void Add(Collider* c);
    void Remove(Collider* c);
    // A setter changed a field of a component in the world.
    void ShapeChanged(Collider* c);
    void JointChanged(CharacterJoint* j);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(CharacterJoint* j);
    void Remove(CharacterJoint* j);

    // --- bodies (called by Rigidbody for bodies in the world)
    void SetKinematic(Rigidbody* rb, bool kinematic);
    glm::vec3 Velocity(const Rigidbody* rb) const;
    void SetVelocity(Rigidbody* rb, const glm::vec3& v);
    glm::vec3 AngularVelocity(const Rigidbody* rb) const;
    void SetAngularVelocity(Rigidbody* rb, const glm::vec3& w);
    glm::vec3 CenterOfMass(const Rigidbody* rb) const;
    void AddForce(Rigidbody* rb, const glm::vec3& f, ForceMode mode);
    void WakeUp(Rigidbody* rb);
    bool IsSleeping(const Rigidbody* rb) const;

    // --- queries
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask);
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, int layerMask);
    void SyncTransforms();

    struct Stats {
        size_t colliders = 0;  // in the world
        size_t bodies = 0;
        size_t dynamicBodies = 0;
        size_t joints = 0;
        size_t activeJoints = 0;  // constraints in the simulation
        size_t watchedTransforms = 0;
        size_t bulletObjects = 0;  // collision objects in the Bullet world
    };
    Stats GetStats() const;

    // --- frame
    void OnFixedStep(float dt) override;
    void OnComponentDestroyed(Component* c) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
