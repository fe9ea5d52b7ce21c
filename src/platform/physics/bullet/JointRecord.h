#pragma once
#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include <cstddef>
#include <memory>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct BodyRecord;

// What a fixed step compares of a joint, kept in one array apart from the records (as with colliders).
struct JointFields {
    CharacterJoint* j = nullptr;
    Rigidbody* handle = nullptr;       // where the connected body's handle pointed when last compared
    float swing = 0.0f, twist = 0.0f;  // limits as the constraint has them
    bool constrained = false;
};

// The world's side of one CharacterJoint; its fields are at the same index in the joint set's list.
struct JointRecord {
    CharacterJoint* j = nullptr;
    size_t index = 0;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    std::unique_ptr<btConeTwistConstraint> c;
    bool inWorld = false;
    Rigidbody* connected = nullptr;  // the connected body, as last resolved

    UniqueList<JointRecord>::Mark evalQueued;
};

}  // namespace ls::bullet
