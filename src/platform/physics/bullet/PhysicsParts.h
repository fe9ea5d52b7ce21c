#pragma once
#include "platform/physics/bullet/BodyForces.h"
#include "platform/physics/bullet/BulletScene.h"
#include "platform/physics/bullet/JointSet.h"
#include "platform/physics/bullet/PoseWriter.h"
#include "platform/physics/bullet/TransformSync.h"
#include "platform/physics/bullet/WorldMembership.h"
#include "platform/physics/bullet/WorldQueries.h"

namespace ls::bullet {

// The pieces of the Bullet world, each with its own job; they reach one another through this.
struct PhysicsParts {
    BulletScene scene;               // Bullet's objects, the step, shapes waiting to be freed
    BodyForces forces{*this};        // mass, damping, gravity, pushes, the kinematic switch
    JointSet joints{*this};          // ragdoll constraints
    WorldMembership members{*this};  // who is in the world and which body a collider belongs to
    TransformSync sync{*this};       // written transforms and changed fields into work for the pose writer
    PoseWriter poses{*this};         // scene poses into Bullet, and simulated poses back
    WorldQueries queries{*this};

    PhysicsParts() = default;
    PhysicsParts(const PhysicsParts&) = delete;
    PhysicsParts& operator=(const PhysicsParts&) = delete;
    // The engine destroys every object before its modules, so the components have left already; only
    // Bullet's side is taken apart here, constraints before the bodies they hold.
    ~PhysicsParts() {
        joints.DestroyAll();
        members.LeaveBullet();
    }
};

}  // namespace ls::bullet
