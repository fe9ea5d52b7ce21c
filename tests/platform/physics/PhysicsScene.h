/*
 * Creates ready-placed colliders for the physics tests and shortens the raycasts that probe them.
 * The builders return raw pointers to the live objects, so a test can go on to move, reparent or
 * destroy them. Box is also the base of BodyBox, which adds a body around the same collider.
 */
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// Small builders for physics tests: one object with one collider, optionally with a body.
namespace physics_test {

// The parent is attached first and the position set afterwards with SetPosition, so `pos` is a
// world position even under a moved parent.
inline ls::GameObject* Box(const std::string& name, const glm::vec3& pos,
                           const glm::vec3& size = glm::vec3(1.0f), int layer = 0,
                           ls::Transform* parent = nullptr) {
    ls::GameObject* go = ls::GameObject::Create(name, parent);
    go->layer = layer;
    go->transform().SetPosition(pos);
    go->AddComponent<ls::BoxCollider>()->SetSize(size);
    return go;
}

inline ls::GameObject* Ball(const std::string& name, const glm::vec3& pos, float radius = 0.5f,
                            int layer = 0) {
    ls::GameObject* go = ls::GameObject::Create(name);
    go->layer = layer;
    go->transform().SetPosition(pos);
    go->AddComponent<ls::SphereCollider>()->SetRadius(radius);
    return go;
}

// A box with a body, built so the fields are set before it joins the world.
inline ls::Rigidbody* BodyBox(const std::string& name, const glm::vec3& pos, bool kinematic,
                              float mass = 1.0f, const glm::vec3& size = glm::vec3(1.0f),
                              ls::Transform* parent = nullptr) {
    ls::Engine& e = ls::Engine::Get();
    e.BeginBuild();
    // Made inside the build bracket, so the collider and its body are both complete when EndBuild
    // is reached.
    ls::GameObject* go = Box(name, pos, size, 0, parent);
    auto* rb = go->AddComponent<ls::Rigidbody>();
    rb->mass = mass;
    rb->SetKinematic(kinematic);
    e.EndBuild();
    return rb;
}

// `d` need not be unit length; distances come back in world units. The default mask is narrower
// than LayerMask::Everything, so pass that one to reach every layer.
inline bool Hit(const glm::vec3& o, const glm::vec3& d, ls::RaycastHit& h, float maxDistance = 1000.0f,
                int mask = ls::LayerMask::DefaultRaycastLayers) {
    return ls::Physics::Raycast(o, d, h, maxDistance, mask);
}

// Gives null on a miss, and the record is read only after a hit.
inline ls::Collider* HitCollider(const glm::vec3& o, const glm::vec3& d, float maxDistance = 1000.0f,
                                 int mask = ls::LayerMask::DefaultRaycastLayers) {
    ls::RaycastHit h;
    return ls::Physics::Raycast(o, d, h, maxDistance, mask) ? h.collider : nullptr;
}

}  // namespace physics_test
