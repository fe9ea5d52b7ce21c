#include "actors/FigurePose.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "actors/FigureBuilder.h"
#include "actors/FigureParams.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseOffset.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {
// Where a part turns when it has no joint, in its own unit space: shoulders and hips at the top.
constexpr glm::vec3 kDefaultPivot[] = {{0, -0.5f, 0}, {0, 0, 0},    {0, 0.45f, 0},
                                       {0, 0.45f, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}};
// Degrees from the target under which a part is taken as there, so a held pose stops writing transforms.
constexpr float kSettled = 0.05f;

constexpr uint32_t Bit(FigurePose::Part p) {
    return 1u << p;
}
}  // namespace

const char* FigurePose::PoseName(Pose p) {
    switch (p) {
        case Pose::Idle:
            return "Idle";
        case Pose::Walk:
            return "Walk";
        case Pose::Aim:
            return "Aim";
        case Pose::WalkAim:
            return "WalkAim";
        case Pose::Scared:
            return "Scared";
        case Pose::Cheer:
            return "Cheer";
        case Pose::Loose:
            return "Loose";
    }
    return "";
}

void FigurePose::Setup(const FigureBody& body, Animator* a) {
    animator = a;
    const std::vector<GameObject*> all = body.Parts();
    for (int p = 0; p < kPartCount; ++p) {
        GameObject* part = all[static_cast<size_t>(p)];
        parts[static_cast<size_t>(p)] = part;
        if (!part) continue;
        auto* offset = part->AddComponent<PoseOffset>();
        const auto* joint = part->GetComponent<CharacterJoint>();
        offset->pivot = joint ? joint->anchor : kDefaultPivot[p];
    }
    // A steady phase per figure, from its name, so a crowd does not walk in step and a run repeats.
    uint32_t h = 2166136261u;
    for (char c : body.root->name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    phase_ = static_cast<float>(h % 997) * 0.0063f;
}

FigurePose::Pose FigurePose::Choose(const Animator& a, bool loose) {
    if (loose) return Pose::Loose;
    if (a.GetBool(FigureParams::Scared)) return Pose::Scared;
    if (a.LastTrigger() == FigureParams::Cheering) return Pose::Cheer;
    const bool move = a.GetBool(FigureParams::Move), alert = a.GetBool(FigureParams::Alert);
    if (move && alert) return Pose::WalkAim;
    if (move) return Pose::Walk;
    if (alert) return Pose::Aim;
    return Pose::Idle;
}

FigurePose::Goal FigurePose::Target(Pose pose, float t, float phase) {
    Goal g;
    Angles& a = g.angles;
    const float swing = std::sin(t * 2.0f * std::numbers::pi_v<float> * 1.6f + phase);
    auto walkLegs = [&] {
        a[LegL] = {28.0f * swing, 0, 0};
        a[LegR] = {-28.0f * swing, 0, 0};
        g.timed |= Bit(LegL) | Bit(LegR);
    };
    switch (pose) {
        case Pose::Idle:
        case Pose::Loose: {
            const float breathe = std::sin(t * 1.7f + phase);
            a[ArmL] = {2.0f * breathe, 0, -4};
            a[ArmR] = {2.0f * breathe, 0, 4};
            g.timed |= Bit(ArmL) | Bit(ArmR);
            break;
        }
        case Pose::Walk:
            walkLegs();
            a[ArmL] = {-20.0f * swing, 0, -3};
            a[ArmR] = {20.0f * swing, 0, 3};
            g.timed |= Bit(ArmL) | Bit(ArmR);
            break;
        case Pose::WalkAim:
            walkLegs();
            [[fallthrough]];
        case Pose::Aim:
            // Rifle up: the right arm straight forward, the left one across to hold the barrel.
            a[ArmR] = {-86, 0, 0};
            a[ArmL] = {-80, 28, 0};
            a[Head] = {4, 0, 0};
            break;
        case Pose::Scared: {
            const float shake = 3.0f * std::sin(t * 31.0f + phase);
            a[ArmL] = {-168.0f + shake, 0, -14};
            a[ArmR] = {-168.0f - shake, 0, 14};
            a[Head] = {12, 0, 0};
            g.timed |= Bit(ArmL) | Bit(ArmR);
            break;
        }
        case Pose::Cheer: {
            const float wave = std::sin(t * 9.0f + phase);
            a[ArmL] = {-160.0f + 12.0f * wave, 0, -22};
            a[ArmR] = {-160.0f - 12.0f * wave, 0, 22};
            a[Head] = {-10, 0, 0};
            g.timed |= Bit(ArmL) | Bit(ArmR);
            break;
        }
    }
    return g;
}

// A part's components are looked up once. A part with a body is looked at again only when some body
// somewhere was made, switched or destroyed (its own death among them) or the part was swapped; one
// without a body is checked every frame. Returns whether any part was looked at.
bool FigurePose::LinkParts() {
    const uint64_t bodies = Rigidbody::changes();
    const bool all = bodies != seenBodies_;
    seenBodies_ = bodies;
    bool looked = all;
    for (size_t p = 0; p < kPartCount; ++p) {
        PartLink& l = links_[p];
        if (!all && l.bodied && l.part == parts[p].RawUnchecked()) continue;
        looked = true;
        PartComponents& pc = components_[p];
        GameObject* part = parts[p].get();
        if (part != l.part) {
            l = PartLink{};
            pc = PartComponents{};
            l.part = part;
            l.t = part ? &part->transform() : nullptr;
        }
        if (part) {
            if (!pc.offset) pc.offset = part->GetComponent<PoseOffset>();
            if (!pc.body) pc.body = part->GetComponent<Rigidbody>();
        }
        l.bodied = pc.body.get() != nullptr;
    }
    return looked;
}

bool FigurePose::Loose() const {
    for (const PartComponents& pc : components_)
        if (const Rigidbody* rb = pc.body.get(); rb && !rb->isKinematic()) return true;
    return false;
}

// Whether every posed part still has the turn this pose last gave it.
bool FigurePose::Held() const {
    for (const PartLink& l : links_)
        if (l.t && l.written != UINT64_MAX && l.t->version() != l.written) return false;
    return true;
}

void FigurePose::LateUpdate() {
    Animator* a = animator.get();
    // A dead enemy's animator is switched off; its body is the physics' now.
    if (!a || !a->enabled()) return;
    // Only a body's switch or end can loosen the figure, and those move Rigidbody::changes().
    if (LinkParts()) loose_ = Loose();
    const bool loose = loose_;
    if (seenAnimator_.get() != a || a->changes() != seenChanges_ || loose != seenLoose_) {
        const Pose next = Choose(*a, loose);
        if (next != pose_) resting_ = false;
        pose_ = next;
        seenAnimator_ = a;
        seenChanges_ = a->changes();
        seenLoose_ = loose;
    }
    if (pose_ == Pose::Loose) {
        current_ = Angles{};
        resting_ = false;
        return;
    }
    if (resting_ && Held()) return;
    const Goal goal = Target(pose_, static_cast<float>(Time::time()), phase_);
    const float k = 1.0f - std::exp(-14.0f * std::max(Time::deltaTime(), 0.0f));
    bool resting = goal.timed == 0;
    for (size_t p = 0; p < kPartCount; ++p) {
        glm::vec3& c = current_[p];
        const glm::vec3 was = c, target = goal.angles[p];
        const glm::vec3 gap = target - c;
        c = glm::dot(gap, gap) < kSettled * kSettled ? target : c + gap * k;
        if (c != target) resting = false;
        PartLink& l = links_[p];
        PoseOffset* offset = components_[p].offset.get();
        if (!offset) continue;
        // An unchanged turn on a part nobody else moved would write nothing anyway.
        if (c == was && l.t->version() == l.written) continue;
        offset->SetTurn(Quat::Euler(c));
        l.written = l.t->version();
    }
    resting_ = resting;
}

void FigurePose::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["pose"] = PoseName(pose_);
}

}  // namespace ls
