/*
 * Poses simple figures in code, by turning named head, torso, arm and leg objects about their
 * joints. Apply looks up a figure's parts and remembers them, chooses a pose from the animator,
 * eases the stored angles towards that pose's target and writes a matrix for each turned part into
 * the caller's map, leaving the transforms themselves alone. The state per animator lives in
 * states_ from one call to the next, until Prune drops those whose last Apply is older than the
 * given frame.
 */
#include "platform/video/gl/FigurePoser.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

namespace {
// Where each part turns when no joint says otherwise, in its own unit space: shoulders and hips at the top.
constexpr glm::vec3 kDefaultPivot[] = {{0, -0.5f, 0}, {0, 0, 0},    {0, 0.45f, 0},
                                       {0, 0.45f, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}};
}  // namespace

const char* FigurePoser::PartName(Part p) {
    static const char* kNames[] = {"Head", "Torso", "ArmL", "ArmR", "LegL", "LegR"};
    return kNames[p];
}

// The order is the priority: loose physics parts beat fear, fear beats cheering, and cheering
// beats moving and aiming.
FigurePoser::Pose FigurePoser::Choose(const Animator& a, bool partsDynamic) {
    if (partsDynamic) return Pose::Falling;
    if (a.GetBool("Scared") || a.LastTrigger() == "Scared") return Pose::Scared;
    if (a.LastTrigger() == "Cheer") return Pose::Cheer;
    const bool move = a.GetBool("Move"), alert = a.GetBool("Alert");
    if (move && alert) return Pose::WalkAim;
    if (move) return Pose::Walk;
    if (alert) return Pose::Aim;
    return Pose::Idle;
}

FigurePoser::Angles FigurePoser::Target(Pose pose, double time, float phase) {
    Angles a{};
    const float t = static_cast<float>(time);
    // 1.6 full swings a second; opposite signs on the two legs, and on arm and leg of one side,
    // make the stride.
    const float swing = std::sin(t * 2.0f * std::numbers::pi_v<float> * 1.6f + phase);
    auto walkLegs = [&] {
        a[LegL] = {28.0f * swing, 0, 0};
        a[LegR] = {-28.0f * swing, 0, 0};
    };
    switch (pose) {
        case Pose::Idle:
        case Pose::Falling: {
            const float breathe = std::sin(t * 1.7f + phase);
            a[ArmL] = {2.0f * breathe, 0, -4};
            a[ArmR] = {2.0f * breathe, 0, 4};
            break;
        }
        case Pose::Walk:
            walkLegs();
            a[ArmL] = {-20.0f * swing, 0, -3};
            a[ArmR] = {20.0f * swing, 0, 3};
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
            break;
        }
        case Pose::Cheer: {
            const float wave = std::sin(t * 9.0f + phase);
            a[ArmL] = {-160.0f + 12.0f * wave, 0, -22};
            a[ArmR] = {-160.0f - 12.0f * wave, 0, 22};
            a[Head] = {-10, 0, 0};
            break;
        }
    }
    return a;
}

// The first object found with a part's name is kept. A head or torso alone does not count as a
// figure: at least one limb is needed.
bool FigurePoser::FindParts(GameObject* figure, std::array<GameObject*, kPartCount>& parts) {
    parts.fill(nullptr);
    int found = 0;
    auto scan = [&](Transform* t) {
        for (Transform* ch : t->children())
            for (int p = 0; p < kPartCount; ++p)
                if (!parts[p] && ch->gameObject()->name == PartName(static_cast<Part>(p))) {
                    parts[p] = ch->gameObject();
                    ++found;
                }
    };
    scan(&figure->transform());
    // The parts may sit one level down, under a body object.
    if (found == 0)
        for (Transform* ch : figure->transform().children()) scan(ch);
    return parts[ArmL] || parts[ArmR] || parts[LegL] || parts[LegR];
}

void FigurePoser::Apply(const Animator& animator, GameObject* figure, double time, float realDelta,
                        int64_t frame, std::unordered_map<const GameObject*, glm::mat4>& offsets) {
    State& s = states_[&animator];
    // Another animator may have been made where a destroyed one was.
    if (s.found && !s.owner) s = State{};
    bool stale = !s.found;
    // A part that was found and has since been destroyed forces a new search; one that was not
    // there to begin with does not.
    for (int p = 0; p < kPartCount && !stale; ++p)
        stale = s.figure && s.parts[p].RawUnchecked() && !s.parts[p];
    if (stale) {
        std::array<GameObject*, kPartCount> parts;
        s.figure = FindParts(figure, parts);
        for (int p = 0; p < kPartCount; ++p) s.parts[p] = parts[p];
        // Set even when no limbs were found, so such a figure is not searched again at every call.
        s.found = true;
        s.owner = const_cast<Animator*>(&animator);
    }
    s.seen = frame;
    if (!s.figure) return;

    bool dynamic = false;
    for (int p = 0; p < kPartCount && !dynamic; ++p)
        if (GameObject* part = s.parts[p].get())
            if (auto* rb = part->GetComponent<Rigidbody>(); rb && !rb->isKinematic()) dynamic = true;
    const Pose pose = Choose(animator, dynamic);
    if (pose == Pose::Falling) {
        // Physics moves the parts now, so no offsets are written, and easing starts from rest
        // afterwards.
        s.current = Angles{};
        return;
    }
    // A steady phase per figure so a crowd does not walk in step.
    const float phase = static_cast<float>(reinterpret_cast<uintptr_t>(&animator) % 997) * 0.0063f;
    const Angles target = Target(pose, time, phase);
    // Easing that does not depend on the frame rate: 0.05 s covers 1 - exp(-0.7), about half of
    // the remaining angle, and a zero delta changes nothing.
    const float k = 1.0f - std::exp(-14.0f * std::max(realDelta, 0.0f));
    for (int p = 0; p < kPartCount; ++p) {
        s.current[p] += (target[p] - s.current[p]) * k;
        GameObject* part = s.parts[p].get();
        // Turns below about 0.01 degrees are skipped, and the part gets no entry.
        if (!part || glm::dot(s.current[p], s.current[p]) < 1e-4f) continue;
        const Transform& t = part->transform();
        glm::vec3 anchor = kDefaultPivot[p];
        if (auto* j = part->GetComponent<CharacterJoint>()) anchor = j->anchor;
        // The joint's anchor is in the part's own space; scale, rotation and position bring it
        // into the parent's, where the turn is made about it.
        const glm::vec3 pivot = t.localPosition() + t.localRotation() * (t.localScale() * anchor);
        const glm::mat4 turn = glm::mat4_cast(Quat::Euler(s.current[p]));
        offsets[part] = glm::translate(glm::mat4(1), pivot) * turn * glm::translate(glm::mat4(1), -pivot);
    }
}

void FigurePoser::Prune(int64_t frame) {
    std::erase_if(states_, [frame](const auto& kv) { return kv.second.seen < frame; });
}

}  // namespace ls
