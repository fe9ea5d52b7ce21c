#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace ls {

namespace bullet {
class WorldMembership;
}

// A simulated body. Kinematic bodies follow their transform; dynamic ones move the transform.
class Rigidbody : public Component {
    LS_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;

    Rigidbody() { ++changes_; }
    ~Rigidbody() override { ++changes_; }

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool k);
    // Moves whenever any body is made, switches between kinematic and dynamic, or goes, so whoever
    // follows a few bodies can tell with one comparison that none of them changed.
    static uint64_t changes() { return changes_; }

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& v);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Pushes away from `position` with a strength falling off linearly to 0 at `radius`; the push is
    // applied as if from a point `upwardsModifier` below the centre, lifting the body.
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);
    void WakeUp();
    bool IsSleeping() const;

    void* userHandle = nullptr;  // the physics backend's body

    void DumpState(nlohmann::json& out) const override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool kinematic_ = false;
    // Kept while the body is not in the world, handed over when it joins.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};
    static inline uint64_t changes_ = 0;
    friend class bullet::WorldMembership;
};

// Ties two bodies at an anchor with limited swing and twist, for ragdolls. The connected body and the
// limits change only through the setters, so the world hears of each change; a connected body that is
// destroyed reads null, and the world notices that itself.
class CharacterJoint : public Component {
    LS_COMPONENT(CharacterJoint)
public:
    // Null when unset or destroyed: the part hangs from the world then.
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* rb);
    glm::vec3 anchor{0.0f};                           // in this object's local space
    float swingLimit() const { return swingLimit_; }  // degrees
    float twistLimit() const { return twistLimit_; }
    void SetLimits(float swingDegrees, float twistDegrees);

    void* userHandle = nullptr;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Out of the world the value is only kept: it is read when the joint joins.
    void Changed();

    Ref<Rigidbody> connectedBody_;
    float swingLimit_ = 40.0f;
    float twistLimit_ = 30.0f;
};

}  // namespace ls
