#pragma once
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include <cstddef>
#include <memory>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct BodyRecord;

// The world's side of one CharacterJoint.
struct JointRecord {
    CharacterJoint* j = nullptr;
    size_t index = 0;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    std::unique_ptr<btConeTwistConstraint> c;
    bool inWorld = false;
    Rigidbody* connected = nullptr;  // the connected body, as last resolved

    UniqueList<JointRecord>::Mark evalQueued;
    UniqueList<JointRecord>::Mark changed;  // a setter changed the joint's fields
};

}  // namespace ls::bullet
