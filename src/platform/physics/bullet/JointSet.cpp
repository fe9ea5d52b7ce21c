/*
 * Builds, keeps and drops a cone-twist constraint for each ragdoll joint as its two bodies come,
 * go or change. Joints are queued and Evaluate compares the wanted pair of bodies with the pair
 * the constraint holds; a joint whose bodies still have dirty shapes goes back on the queue.
 * joints_ owns the records, while the maps, queues, user handles and the bodies' own joint lists
 * hold raw pointers to them. Those pointers must be dropped before a record is freed.
 */
#include "platform/physics/bullet/JointSet.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsParts.h"

namespace ls::bullet {

namespace {
BodyRecord* Rec(const Rigidbody* rb) {
    return rb ? static_cast<BodyRecord*>(rb->userHandle) : nullptr;
}
// Both swing axes share one limit. Clamping keeps the angles below half a turn: 200 degrees
// becomes 179, about 3.12 radians, and a negative angle becomes 0.
void SetLimits(btConeTwistConstraint& c, float swingDegrees, float twistDegrees) {
    const float swing = glm::radians(std::clamp(swingDegrees, 0.0f, 179.0f));
    c.setLimit(swing, swing, glm::radians(std::clamp(twistDegrees, 0.0f, 179.0f)));
}
}  // namespace

void JointSet::Add(CharacterJoint* j) {
    // The handle marks a joint that has joined already, so adding it twice changes nothing.
    if (j->userHandle) return;
    auto rec = std::make_unique<JointRecord>();
    rec->j = j;
    rec->index = joints_.size();
    j->userHandle = rec.get();
    byObject_[j->gameObject()].push_back(rec.get());
    Queue(rec.get());
    joints_.push_back(std::move(rec));
}

void JointSet::Remove(CharacterJoint* j) {
    auto* jr = static_cast<JointRecord*>(j->userHandle);
    if (!jr) return;
    // The record is freed by the pop_back at the end, so its constraint, queue entries and map
    // entries must go first.
    DestroyConstraint(jr);
    toEvaluate_.Erase(jr);
    changed_.Erase(jr);
    SetConnected(jr, nullptr);
    auto it = byObject_.find(j->gameObject());
    if (it != byObject_.end()) {
        std::erase(it->second, jr);
        if (it->second.empty()) byObject_.erase(it);
    }
    j->userHandle = nullptr;
    // Swap with the last and pop, so removal needs no shifting. With five joints and i = 1, the
    // joint at index 4 moves to 1 and its index is corrected; removing the last one swaps it with
    // itself.
    const size_t i = jr->index;
    std::swap(joints_[i], joints_.back());
    joints_[i]->index = i;
    joints_.pop_back();
}

void JointSet::DestroyAll() {
    for (auto& j : joints_) DestroyConstraint(j.get());
}

// Keeps byConnected_ in line with the record. The old body serves just as a map key here, so it
// may already be destroyed.
void JointSet::SetConnected(JointRecord* j, Rigidbody* connected) {
    if (j->connected == connected) return;
    if (j->connected) {
        auto it = byConnected_.find(j->connected);
        if (it != byConnected_.end()) {
            std::erase(it->second, j);
            if (it->second.empty()) byConnected_.erase(it);
        }
    }
    j->connected = connected;
    if (connected) byConnected_[connected].push_back(j);
}

void JointSet::QueueJointsOf(const BodyRecord* b) {
    // Joints not evaluated since they were added are queued already.
    if (auto it = byObject_.find(b->rb->gameObject()); it != byObject_.end())
        for (JointRecord* j : it->second) Queue(j);
    if (auto it = byConnected_.find(b->rb); it != byConnected_.end())
        for (JointRecord* j : it->second) Queue(j);
}

void JointSet::EvaluateNowOrLater(JointRecord* j) {
    if (!Evaluate(j)) Queue(j);
}

void JointSet::BodyChanged(BodyRecord* b) {
    // Loops over a copy because evaluating can destroy the constraint, which erases the joint from
    // b->joints.
    for (JointRecord* j : std::vector<JointRecord*>(b->joints)) EvaluateNowOrLater(j);
    // Joints from other parts to this one may come alive now.
    std::vector<JointRecord*> others;
    // Copied as well: Evaluate can call SetConnected, which edits byConnected_ and may erase the
    // very list being walked.
    if (auto it = byObject_.find(b->rb->gameObject()); it != byObject_.end()) others = it->second;
    if (auto it = byConnected_.find(b->rb); it != byConnected_.end())
        others.insert(others.end(), it->second.begin(), it->second.end());
    for (JointRecord* j : others)
        if (!j->c) EvaluateNowOrLater(j);
}

void JointSet::BodyLeaving(BodyRecord* b) {
    for (JointRecord* j : std::vector<JointRecord*>(b->joints)) DestroyConstraint(j);
    // Queued again so that each joint settles on its new state, and can be rebuilt if the body
    // comes back.
    QueueJointsOf(b);
}

void JointSet::EvaluatePending() {
    for (JointRecord* j : toEvaluate_.TakeAll()) EvaluateNowOrLater(j);  // retried when not ready
}

void JointSet::TakeChanged() {
    changed_.Drain([&](JointRecord* jr) {
        const CharacterJoint* j = jr->j;
        // Another connected body needs a new constraint and so a full evaluation; new limits go
        // straight into the live one.
        if (j->connectedBody() != jr->connected) Queue(jr);
        if (jr->c) SetLimits(*jr->c, j->swingLimit(), j->twistLimit());
    });
}

void JointSet::BodyGone(const Rigidbody* rb) {
    if (auto it = byConnected_.find(rb); it != byConnected_.end())
        for (JointRecord* j : it->second) Queue(j);
}

// The world holds a plain pointer to the constraint, so it is removed there before it is freed.
// Both bodies then forget the joint, which leaves the record ready for another Evaluate.
void JointSet::DestroyConstraint(JointRecord* j) {
    if (!j->c) return;
    if (j->inWorld) w_.scene.world().removeConstraint(j->c.get());
    j->inWorld = false;
    j->c.reset();
    for (BodyRecord* b : {j->a, j->b})
        if (b) std::erase(b->joints, j);
    j->a = j->b = nullptr;
}

// Takes the constraints out of the world but keeps them with their frames, so Resume can put the
// same ones back.
void JointSet::Suspend(BodyRecord* b) {
    for (JointRecord* j : b->joints) {
        if (j->c && j->inWorld) {
            w_.scene.world().removeConstraint(j->c.get());
            j->inWorld = false;
        }
    }
}

void JointSet::Resume(BodyRecord* b) {
    for (JointRecord* j : b->joints) {
        if (!j->c || j->inWorld) continue;
        // Both ends must be in the world, so the body that returns last adds the constraint. A
        // null b means the joint is tied to the world.
        if (!j->a->inWorld || (j->b && !j->b->inWorld)) continue;
        w_.scene.world().addConstraint(j->c.get(), true);
        j->inWorld = true;
    }
}

size_t JointSet::active() const {
    size_t n = 0;
    for (const auto& j : joints_) n += j->inWorld ? 1 : 0;
    return n;
}

// Returns true when the joint is settled, with or without a constraint, and false when it must be
// tried again. Calling it again with nothing changed leaves a live constraint and its frames
// alone.
bool JointSet::Evaluate(JointRecord* jr) {
    CharacterJoint* j = jr->j;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    BodyRecord* a = Rec(own);
    // An unset or destroyed connected body ties the part to the world; a connected body that is not in
    // the world (inactive) leaves the joint idle.
    Rigidbody* connected = j->connectedBody();
    SetConnected(jr, connected);
    BodyRecord* b = Rec(connected);
    const bool valid = a && (!connected || b) && a != b;
    // At least one end must be able to move: a kinematic part tied to the world gets no
    // constraint, a kinematic part tied to a dynamic one does.
    const bool wanted = valid && (!a->kinematic || (b && !b->kinematic));
    if (!wanted || jr->a != a || jr->b != b) DestroyConstraint(jr);
    if (!wanted || jr->c) return true;
    // A dirty shape means the body's offset and pose are still to be rebuilt, and frames taken now
    // would be relative to the wrong pose.
    if (a->shapeDirty || (b && b->shapeDirty)) return false;

    // Frames from the scene as it is now, so the ragdoll starts from the pose the figure had.
    auto pose = [](BodyRecord* r) {
        return r->kinematic ? PoseWriter::ExactFrame(r) * r->offset : r->body->getWorldTransform();
    };
    const btTransform poseA = pose(a);
    const glm::vec3 anchor = j->transform().TransformPoint(j->anchor);
    // Twist runs along the bone: from the joint towards the part's centre.
    glm::vec3 axis = G(poseA.getOrigin()) - anchor;
    // An anchor within 0.0001 of the centre gives no usable direction, and normalizing a zero
    // vector would give NaN, so the part's own x axis stands in.
    if (glm::dot(axis, axis) < 1e-8f) axis = G(poseA.getBasis().getColumn(0));
    axis = glm::normalize(axis);
    // The cone-twist constraint twists about the x axis of its frames, so x is turned onto the
    // bone.
    const btQuaternion q = shortestArcQuat(btVector3(1, 0, 0), B(axis));
    const btTransform frameWorld(q, B(anchor));
    // Both frames describe the same place in the world, so the constraint starts with no error to
    // pull out.
    const btTransform frameA = poseA.inverse() * frameWorld;
    if (b) {
        const btTransform frameB = pose(b).inverse() * frameWorld;
        jr->c = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, frameA, frameB);
    } else {
        // Bullet's one-body form pins the joint at the world's origin; against the fixed body it stays where
        // the part is.
        jr->c = std::make_unique<btConeTwistConstraint>(*a->body, btTypedConstraint::getFixedBody(), frameA,
                                                        frameWorld);
    }
    SetLimits(*jr->c, j->swingLimit(), j->twistLimit());
    jr->a = a;
    jr->b = b;
    a->joints.push_back(jr);
    if (b) b->joints.push_back(jr);
    // If either body is still outside the world, the finished constraint waits for Resume. The
    // true argument turns off collisions between the two linked bodies.
    if (a->inWorld && (!b || b->inWorld)) {
        w_.scene.world().addConstraint(jr->c.get(), true);
        jr->inWorld = true;
    }
    return true;
}

}  // namespace ls::bullet
