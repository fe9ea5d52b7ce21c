#include "actors/FigurePose.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <numbers>
#include <utility>

#include "actors/FigureBuilder.h"
#include "actors/FigureParams.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseOffset.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {
using P = FigurePart;
constexpr int kGun = FigurePose::kPartCount;  // the carried rifle's pitch in Angles
// Degrees from the target under which a part is taken as there, so a held pose stops writing transforms.
constexpr float kSettled = 0.05f;
// Degrees the knee bends per degree the thigh swings back.
constexpr float kKneeBend = 1.1f;
// How far the rifle points down while it is not aimed.
constexpr float kLowReady = 38.0f;

constexpr uint32_t Bit(int channel) {
    return 1u << channel;
}

// The shouldered rifle: the right hand on the grip in front of the right shoulder, the left one under
// the fore-end, both forearms along the barrel.
constexpr glm::vec3 kAimUpperR{-60, -10, 20}, kAimLowerR{-80, -40, 0};
constexpr glm::vec3 kAimUpperL{-60, 50, -40}, kAimLowerL{-50, 40, 0};
// The rifle held low across the body, the forearms under the chest, so a shot at the chest meets the
// torso.
constexpr glm::vec3 kLowUpperR{0, 0, 4}, kLowLowerR{-50, -30, 0};
constexpr glm::vec3 kLowUpperL{-15, 30, -8}, kLowLowerL{-50, 35, 0};
// A shouldering head looks down the barrel and leans toward the stock at its right.
constexpr float kCheekNod = 18.0f, kCheekLean = 26.0f;

// Each angle in (-180, 180], so a pose eases the short way from rest.
glm::vec3 Signed(const glm::vec3& degrees) {
    glm::vec3 out = degrees;
    for (int i = 0; i < 3; ++i)
        if (out[i] > 180.0f) out[i] -= 360.0f;
    return out;
}

// Two limbs reaching for a point, in their parent's frame: the upper one turning about its joint `s`,
// the lower one about `e`, so that the lower one's point `h` comes to `t` (or as near as the limbs reach)
// with the middle joint bent toward `pole`. Returns the upper turn and the lower one's own turn, as the
// pose composes them.
std::pair<glm::quat, glm::quat> Reach(const glm::vec3& s, const glm::vec3& e, const glm::vec3& h,
                                      const glm::vec3& t, const glm::vec3& pole) {
    const float a = glm::distance(s, e), b = glm::distance(e, h);
    if (a < 1e-5f || b < 1e-5f) return {Quat::identity, Quat::identity};
    const glm::vec3 toward = t - s;
    const float far = glm::length(toward);
    const glm::vec3 dir = far > 1e-5f ? toward / far : glm::normalize(e - s);
    const float d = std::clamp(far, std::abs(a - b) + 1e-4f, a + b - 1e-4f);
    glm::vec3 side = pole - dir * glm::dot(pole, dir);
    if (glm::dot(side, side) < 1e-8f)
        side = glm::cross(dir, std::abs(dir.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    side = glm::normalize(side);
    const float cosA = std::clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f);
    const glm::vec3 elbow = s + a * (cosA * dir + std::sqrt(1.0f - cosA * cosA) * side);
    const glm::quat upper = glm::rotation(glm::normalize(e - s), glm::normalize(elbow - s));
    const glm::vec3 hand = s + dir * d;
    const glm::quat lower =
        glm::rotation(glm::normalize(upper * (h - e)), glm::normalize(hand - elbow)) * upper;
    return {upper, glm::inverse(upper) * lower};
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
        case Pose::Shouldered:
            return "Shouldered";
    }
    return "";
}

void FigurePose::Setup(const FigureBody& body, Animator* a) {
    animator_ = a;
    animatorHere_ = nullptr;
    chosen_ = false;
    linkedBelow_ = UINT64_MAX;
    for (int p = 0; p < kPartCount; ++p) {
        GameObject* part = body.parts[static_cast<size_t>(p)];
        parts_[static_cast<size_t>(p)] = part;
        if (!part) continue;
        auto* offset = part->AddComponent<PoseOffset>();
        const auto* joint = part->GetComponent<CharacterJoint>();
        offset->pivot = joint ? joint->anchor : glm::vec3(0.0f);
    }
    // A steady phase per figure, from its name, so a crowd does not walk in step and a run repeats.
    uint32_t h = 2166136261u;
    for (char c : body.root->name) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    phase_ = static_cast<float>(h % 997) * 0.0063f;
}

void FigurePose::Carry(GameObject* holder, const glm::vec3& grip) {
    carried = holder;
    heldBelow_ = UINT64_MAX;
    grip_ = grip;
}

void FigurePose::Shoulder(GameObject* holder, const glm::vec3& rightPalm, const glm::vec3& leftPalm,
                          bool sighting) {
    shouldered = holder;
    palmR_ = rightPalm;
    palmL_ = leftPalm;
    sighting_ = sighting;
    heldGun_ = nullptr;
    chosen_ = false;  // the pose is chosen again
}

FigurePose::Pose FigurePose::Choose(const Animator& a, bool loose, bool shouldering) {
    if (loose) return Pose::Loose;
    if (shouldering) return Pose::Shouldered;
    if (a.GetBool(FigureParams::Scared)) return Pose::Scared;
    if (a.LastTrigger() == FigureParams::Cheering) return Pose::Cheer;
    const bool move = a.GetBool(FigureParams::Move), alert = a.GetBool(FigureParams::Alert);
    if (move && alert) return Pose::WalkAim;
    if (move) return Pose::Walk;
    if (alert) return Pose::Aim;
    return Pose::Idle;
}

FigurePose::Goal FigurePose::Target(Pose pose, float t, float phase, bool armed) {
    Goal g;
    Angles& a = g.angles;
    const float swing = std::sin(t * 2.0f * std::numbers::pi_v<float> * 1.6f + phase);
    // The knees follow the thighs (see LateUpdate).
    auto walkLegs = [&] {
        a[P::UpperLegL] = {28.0f * swing, 0, 0};
        a[P::UpperLegR] = {-28.0f * swing, 0, 0};
        g.timed |= Bit(P::UpperLegL) | Bit(P::UpperLegR);
    };
    auto lowReady = [&](float sway) {
        a[P::UpperArmR] = kLowUpperR + glm::vec3(sway, 0, 0);
        a[P::LowerArmR] = kLowLowerR;
        a[P::UpperArmL] = kLowUpperL + glm::vec3(sway, 0, 0);
        a[P::LowerArmL] = kLowLowerL;
        a[kGun] = {kLowReady + sway, 0, 0};
        g.timed |= Bit(P::UpperArmR) | Bit(P::UpperArmL) | Bit(kGun);
    };
    const uint32_t arms = Bit(P::UpperArmL) | Bit(P::UpperArmR) | Bit(P::LowerArmL) | Bit(P::LowerArmR);
    switch (pose) {
        case Pose::Shouldered:  // solved for the gun it holds, not from the clock
        case Pose::Idle:
        case Pose::Loose: {
            const float breathe = std::sin(t * 1.7f + phase);
            if (armed) {
                lowReady(1.5f * breathe);
            } else {
                a[P::UpperArmL] = {2.0f * breathe, 0, -4};
                a[P::UpperArmR] = {2.0f * breathe, 0, 4};
                a[P::LowerArmL] = a[P::LowerArmR] = {-8, 0, 0};
                g.timed |= Bit(P::UpperArmL) | Bit(P::UpperArmR);
            }
            break;
        }
        case Pose::Walk:
            walkLegs();
            if (armed) {
                lowReady(4.0f * swing);
            } else {
                a[P::UpperArmL] = {-20.0f * swing, 0, -3};
                a[P::UpperArmR] = {20.0f * swing, 0, 3};
                a[P::LowerArmL] = {-15.0f - 10.0f * std::max(swing, 0.0f), 0, 0};
                a[P::LowerArmR] = {-15.0f - 10.0f * std::max(-swing, 0.0f), 0, 0};
                g.timed |= arms;
            }
            break;
        case Pose::WalkAim:
            walkLegs();
            [[fallthrough]];
        case Pose::Aim:
            a[P::UpperArmR] = kAimUpperR;
            a[P::LowerArmR] = kAimLowerR;
            a[P::UpperArmL] = kAimUpperL;
            a[P::LowerArmL] = kAimLowerL;
            a[P::Head] = {6, 0, 0};
            break;
        case Pose::Scared: {
            const float shake = 3.0f * std::sin(t * 31.0f + phase);
            a[P::UpperArmL] = {-168.0f + shake, 0, -14};
            a[P::UpperArmR] = {-168.0f - shake, 0, 14};
            a[P::LowerArmL] = a[P::LowerArmR] = {-25, 0, 0};
            a[P::Head] = {12, 0, 0};
            g.timed |= Bit(P::UpperArmL) | Bit(P::UpperArmR);
            break;
        }
        case Pose::Cheer: {
            const float wave = std::sin(t * 9.0f + phase);
            a[P::UpperArmL] = {-160.0f + 12.0f * wave, 0, -22};
            a[P::UpperArmR] = {-160.0f - 12.0f * wave, 0, 22};
            a[P::LowerArmL] = {-15.0f - 10.0f * wave, 0, 0};
            a[P::LowerArmR] = {-15.0f + 10.0f * wave, 0, 0};
            a[P::Head] = {-10, 0, 0};
            g.timed |= arms;
            break;
        }
    }
    return g;
}

bool FigurePose::SolveHold() {
    const GameObject* holder = shouldered.get();
    const PoseOffset* upperR = components_[P::UpperArmR].offset.get();
    const PoseOffset* upperL = components_[P::UpperArmL].offset.get();
    const PoseOffset* lowerR = components_[P::LowerArmR].offset.get();
    const PoseOffset* lowerL = components_[P::LowerArmL].offset.get();
    if (!holder || !upperR || !upperL || !lowerR || !lowerL) return false;
    GameObject* gun = nullptr;
    for (Transform* c : holder->transform().children())
        if (c->gameObject()->activeSelf()) {
            gun = c->gameObject();
            break;
        }
    const Transform* space = upperR->transform().parent();
    if (!gun || !space) return false;
    const Transform& g = gun->transform();
    const Transform* gripMark = FigureBuilder::GunMark(g, "Grip");
    const Transform* foreMark = FigureBuilder::GunMark(g, "ForeEnd");
    const glm::vec3 grip = space->InverseTransformPoint(gripMark ? gripMark->position() : g.position());
    glm::vec3 fore =
        space->InverseTransformPoint(foreMark ? foreMark->position() : g.TransformPoint({0, 0, 0.33f}));
    const glm::vec3 ahead = glm::normalize(space->InverseTransformDirection(g.forward()));
    // On a long gun the left hand holds the fore-end as far forward as the arm reaches.
    {
        const glm::vec3 s = upperL->RestPivot();
        const float reach = glm::distance(s, lowerL->RestPivot()) +
                            glm::distance(lowerL->RestPivot(), lowerL->RestPoint(palmL_)) - 0.005f;
        const glm::vec3 off = fore - s;
        const float along = glm::dot(off, ahead), c = glm::dot(off, off) - reach * reach;
        if (c > 0 && along * along >= c) {
            const float back =
                std::min(along - std::sqrt(along * along - c), glm::dot(fore - grip, ahead) - 0.1f);
            fore -= ahead * std::max(back, 0.0f);
        }
    }
    // What the pose is solved from: where the gun is held and where the arms are at rest.
    const std::array<glm::vec3, 8> from{grip,
                                        fore,
                                        upperR->RestPivot(),
                                        lowerR->RestPivot(),
                                        lowerR->RestPoint(palmR_),
                                        upperL->RestPivot(),
                                        lowerL->RestPivot(),
                                        lowerL->RestPoint(palmL_)};
    bool same = heldGun_.get() == gun;
    for (size_t i = 0; same && i < from.size(); ++i) same = glm::distance(from[i], heldFrom_[i]) < 1e-4f;
    if (same) return false;
    heldGun_ = gun;
    heldFrom_ = from;
    // The gun's own frame, in the arms' parent's: the elbows bend out to the right and down below it.
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), ahead));
    const glm::vec3 up = glm::cross(ahead, right);
    const auto [upR, lowR] = Reach(from[2], from[3], from[4], grip, right - 0.6f * up);
    const auto [upL, lowL] = Reach(from[5], from[6], from[7], fore, -up - 0.3f * right);
    held_ = Angles{};
    held_[P::UpperArmR] = Signed(Quat::ToEuler(upR));
    held_[P::LowerArmR] = Signed(Quat::ToEuler(lowR));
    held_[P::UpperArmL] = Signed(Quat::ToEuler(upL));
    held_[P::LowerArmL] = Signed(Quat::ToEuler(lowL));
    const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
    const float pitch = glm::degrees(std::asin(std::clamp(-ahead.y, -1.0f, 1.0f)));
    if (sighting_) held_[P::Head] = {std::clamp(kCheekNod + pitch, -30.0f, 45.0f), yaw, -kCheekLean};
    return true;
}

// A part's components are looked up once. While no body anywhere was made, switched or destroyed and
// nothing below the figure was written, joined or left (a part destroyed or moved out leaves), the parts
// are as linked and none is looked at. Otherwise a part with a body is looked at again only when some
// body changed (its own death among them); one without a body is checked. Returns whether any part was
// looked at.
bool FigurePose::LinkParts(uint64_t below) {
    const uint64_t bodies = Rigidbody::changes();
    if (bodies == seenBodies_ && below == linkedBelow_) return false;
    const bool all = bodies != seenBodies_;
    seenBodies_ = bodies;
    bool looked = all;
    for (size_t p = 0; p < kPartCount; ++p) {
        PartLink& l = links_[p];
        if (!all && l.bodied && l.part == parts_[p].RawUnchecked()) continue;
        looked = true;
        PartComponents& pc = components_[p];
        GameObject* part = parts_[p].get();
        if (part != l.part) {
            l = PartLink{};
            pc = PartComponents{};
            l.part = part;
            l.t = part ? &part->transform() : nullptr;
            first_ = true;
        }
        if (part) {
            if (!pc.offset) pc.offset = part->GetComponent<PoseOffset>();
            if (!pc.body) pc.body = part->GetComponent<Rigidbody>();
        }
        l.bodied = pc.body.get() != nullptr;
    }
    linkedBelow_ = PartsBelow() ? below : UINT64_MAX;
    return looked;
}

bool FigurePose::Loose() const {
    for (const PartComponents& pc : components_)
        if (const Rigidbody* rb = pc.body.get(); rb && !rb->isKinematic()) return true;
    return false;
}

// Whether every part, and the carried rifle, still has what this pose last gave it.
bool FigurePose::Held() {
    const uint64_t below = transform().belowVersion();
    if (below == heldBelow_) return true;
    for (const PartLink& l : links_)
        if (l.t && l.written != UINT64_MAX && l.t->version() != l.written) return false;
    if (const GameObject* gun = carried.get(); gun && gun->transform().version() != gunWritten_) return false;
    heldBelow_ = AllBelow() ? below : UINT64_MAX;
    return true;
}

bool FigurePose::Below(const Transform* t) const {
    const Transform* self = &transform();
    for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (p == self) return true;
    return false;
}

bool FigurePose::PartsBelow() const {
    for (const PartLink& l : links_)
        if (l.t && !Below(l.t)) return false;
    return true;
}

bool FigurePose::AllBelow() const {
    const GameObject* gun = carried.get();
    return PartsBelow() && (!gun || Below(&gun->transform()));
}

void FigurePose::LateUpdate() {
    const uint32_t objectVersion = gameObject()->componentsVersion();
    Animator* a = objectVersion == animatorObjectVersion_ ? animatorHere_ : nullptr;
    const bool known = a != nullptr;
    if (!known) {
        animatorHere_ = nullptr;
        a = animator_.get();
        // A dead enemy's animator is switched off; its body is the physics' now.
        if (!a || !a->enabled()) return;
    }
    // Only a body's switch or end can loosen the figure, and those move Rigidbody::changes().
    if (LinkParts(transform().belowVersion())) {
        loose_ = Loose();
        heldBelow_ = UINT64_MAX;
    }
    const bool loose = loose_;
    if (!chosen_ || (!known && a->changes() != seenChanges_) || loose != seenLoose_) {
        const Pose next = Choose(*a, loose, shouldered.get() != nullptr);
        if (next != pose_) resting_ = false;
        pose_ = next;
        chosen_ = true;
        seenChanges_ = a->changes();
        seenLoose_ = loose;
    }
    if (!known && a->gameObject() == gameObject()) {
        animatorHere_ = a;
        animatorObjectVersion_ = objectVersion;
    }
    if (pose_ == Pose::Loose) {
        current_ = Angles{};
        resting_ = false;
        return;
    }
    if (pose_ == Pose::Shouldered && SolveHold()) resting_ = false;
    if (resting_ && Held()) return;
    GameObject* gun = carried.get();
    const Goal goal = pose_ == Pose::Shouldered
                          ? Goal{held_, 0}
                          : Target(pose_, static_cast<float>(Time::time()), phase_, gun != nullptr);
    // A shouldered pose is where the gun is: it follows at once, or the hands would trail a moving aim.
    const float k =
        pose_ == Pose::Shouldered ? 1.0f : 1.0f - std::exp(-14.0f * std::max(Time::deltaTime(), 0.0f));
    bool resting = goal.timed == 0;
    uint32_t changed = first_ ? ~0u : 0u;
    for (size_t p = 0; p < current_.size(); ++p) {
        glm::vec3& c = current_[p];
        const glm::vec3 was = c, target = goal.angles[p];
        const glm::vec3 gap = target - c;
        c = glm::dot(gap, gap) < kSettled * kSettled ? target : c + gap * k;
        if (c != target) resting = false;
        if (c != was) changed |= Bit(static_cast<int>(p));
    }
    // A leg swinging back bends at the knee, one coming forward is straight: taken from the thigh as it
    // is now, so the two never part however the pose eases.
    for (const auto& [thigh, knee] :
         {std::pair{P::UpperLegL, P::LowerLegL}, std::pair{P::UpperLegR, P::LowerLegR}}) {
        const glm::vec3 bent{kKneeBend * std::max(current_[thigh].x, 0.0f), 0, 0};
        if (bent != current_[knee]) changed |= Bit(knee);
        current_[knee] = bent;
    }
    first_ = false;
    // Parents come before the parts that hang from them; a lower limb turns with its upper one, about
    // where the joint above it has moved to.
    std::array<glm::quat, kPartCount> total;
    std::array<glm::vec3, kPartCount> shift{};
    uint32_t moved = 0;
    for (int p = 0; p < kPartCount; ++p) {
        const size_t i = static_cast<size_t>(p);
        PartLink& l = links_[i];
        PartComponents& pc = components_[i];
        if (changed & Bit(p)) pc.own = Quat::Euler(current_[i]);
        total[i] = pc.own;
        PoseOffset* offset = pc.offset.get();
        if (!offset) continue;
        bool move = (changed & Bit(p)) || l.t->version() != l.written;
        const int up = FigurePart::Info(p).parent;
        if (up >= 0 && up != P::Torso) {
            const size_t u = static_cast<size_t>(up);
            if (PoseOffset* above = components_[u].offset.get()) {
                const glm::vec3 joint = above->RestPivot(), own = offset->RestPivot();
                shift[i] = joint + shift[u] + total[u] * (own - joint) - own;
                total[i] = total[u] * total[i];
                move = move || (moved & Bit(up));
            }
        }
        if (!move) continue;
        moved |= Bit(p);
        offset->SetTurn(total[i], shift[i]);
        l.written = l.t->version();
    }
    PoseOffset* forearm = components_[P::LowerArmR].offset.get();
    if (gun && forearm &&
        ((moved & Bit(P::LowerArmR)) || (changed & Bit(kGun)) || gun->transform().version() != gunWritten_)) {
        const Transform& f = forearm->transform();
        const glm::vec3 elbow = forearm->RestPivot();
        const glm::vec3 grip = forearm->restPosition() + forearm->restRotation() * (f.localScale() * grip_);
        Transform& g = gun->transform();
        g.SetLocalPosition(elbow + shift[P::LowerArmR] + total[P::LowerArmR] * (grip - elbow));
        g.SetLocalRotation(Quat::Euler(current_[kGun]));
        gunWritten_ = g.version();
    }
    resting_ = resting;
}

void FigurePose::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["pose"] = PoseName(pose_);
}

}  // namespace ls
