#pragma once
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <glm/glm.hpp>

#include "platform/physics/Physics.h"
#include "platform/physics/bullet/BodyRecord.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct PhysicsParts;

// A body's mass, damping and gravity, what pushes it, and its switch between kinematic and dynamic.
class BodyForces {
public:
    explicit BodyForces(PhysicsParts& w) : w_(w) {}

    // Takes the Rigidbody's fields over; `force` applies them even when unchanged.
    void ReadParams(BodyRecord* b, bool force);
    void ApplyMass(BodyRecord* b);
    void ApplyGravity(BodyRecord* b);
    void AddForce(BodyRecord* b, const glm::vec3& f, ForceMode mode);
    void SetKinematic(BodyRecord* b, bool kinematic);

    // A kinematic body that moved stays awake until a whole step passes without it moving.
    void WakeKinematic(BodyRecord* b);
    void SleepIdleKinematic();
    void Forget(BodyRecord* b) { awakeKinematic_.Erase(b); }

private:
    btVector3 Inertia(BodyRecord* b) const;

    PhysicsParts& w_;
    UniqueList<BodyRecord> awakeKinematic_{&BodyRecord::awake};
};

}  // namespace ls::bullet
