#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/JointRecord.h"
#include "platform/physics/bullet/UniqueList.h"

namespace ls::bullet {

struct BodyRecord;
struct PhysicsParts;

// The ragdoll joints: a cone-twist constraint for each joint whose bodies are in the world and not both
// kinematic, made from the pose the figure has when it comes alive.
class JointSet {
public:
    explicit JointSet(PhysicsParts& w) : w_(w) {}

    void Add(CharacterJoint* j);
    void Remove(CharacterJoint* j);
    void DestroyAll();

    // Joints that may change with this body (on its object, or connected to it) are looked at again.
    void QueueJointsOf(const BodyRecord* b);
    // The body switched between kinematic and dynamic: its joints are made or dropped now.
    void BodyChanged(BodyRecord* b);
    // The body is leaving: its constraints go.
    void BodyLeaving(BodyRecord* b);
    void EvaluatePending();
    bool AnyPending() const { return !toEvaluate_.empty(); }
    // A setter changed the joint's connected body or limits: taken over at the next sync.
    void Changed(JointRecord* j) { changed_.Push(j); }
    bool AnyChanged() const { return !changed_.empty(); }
    void TakeChanged();
    // The body is destroyed: the joints connected to it read null there now.
    void BodyGone(const Rigidbody* rb);

    // The body left or joined Bullet's world; its constraints follow.
    void Suspend(BodyRecord* b);
    void Resume(BodyRecord* b);

    size_t count() const { return joints_.size(); }
    size_t active() const;

private:
    // False when its bodies are not built yet.
    bool Evaluate(JointRecord* j);
    void EvaluateNowOrLater(JointRecord* j);
    void DestroyConstraint(JointRecord* j);
    void SetConnected(JointRecord* j, Rigidbody* connected);
    void Queue(JointRecord* j) { toEvaluate_.Push(j); }

    PhysicsParts& w_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    UniqueList<JointRecord> toEvaluate_{&JointRecord::evalQueued};
    UniqueList<JointRecord> changed_{&JointRecord::changed};
    // Who to look at when a body comes or goes, without walking every joint.
    std::unordered_map<const GameObject*, std::vector<JointRecord*>> byObject_;
    std::unordered_map<const Rigidbody*, std::vector<JointRecord*>> byConnected_;
};

}  // namespace ls::bullet
