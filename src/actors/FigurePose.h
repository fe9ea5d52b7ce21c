#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class Animator;
class PoseOffset;
class Rigidbody;
struct FigureBody;

// The body pose of a human figure, from its animator: walking swings the legs and arms, an alerted enemy
// holds its rifle up, a scared civilian raises both arms, a cheering one waves them overhead; a figure whose
// parts have gone loose (a ragdoll) or whose animator is off is left alone. The pose turns each part about
// its joint through the part's PoseOffset, after all updates, on the scaled clock, so it is the same in a
// headless run and the hit boxes follow it. A part is written only when its turn changed or someone else
// moved it, and a held pose that has settled costs a few comparisons a frame.
class FigurePose : public Component {
    LS_COMPONENT(FigurePose)
public:
    enum class Pose { Idle, Walk, Aim, WalkAim, Scared, Cheer, Loose };
    enum Part { Head, Torso, ArmL, ArmR, LegL, LegR, kPartCount };

    Ref<Animator> animator;
    std::array<Ref<GameObject>, kPartCount> parts;

    // Takes the figure's animator and parts and gives each part a PoseOffset about its joint.
    void Setup(const FigureBody& body, Animator* animator);
    Pose pose() const { return pose_; }
    static const char* PoseName(Pose p);
    static Pose Choose(const Animator& animator, bool loose);

    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

private:
    using Angles = std::array<glm::vec3, kPartCount>;  // Euler degrees per part, in the figure's frame
    struct Goal {
        Angles angles{};
        uint32_t timed = 0;  // one bit per part whose angles move with the clock
    };
    // What a held pose reads of one part every frame, kept apart from the components so a settled crowd
    // touches little memory: the part as linked, its transform, and that transform's version after the
    // pose last set it.
    struct PartLink {
        GameObject* part = nullptr;
        Transform* t = nullptr;
        uint64_t written = UINT64_MAX;  // never
        bool bodied = false;            // it had a body when linked, so it lives while no body changed
    };
    // The part's components, found once.
    struct PartComponents {
        Ref<PoseOffset> offset;
        Ref<Rigidbody> body;
    };

    static Goal Target(Pose pose, float time, float phase);
    bool LinkParts();
    bool Loose() const;
    bool Held() const;

    Angles current_{};
    std::array<PartLink, kPartCount> links_{};
    std::array<PartComponents, kPartCount> components_{};
    Ref<Animator> seenAnimator_;
    uint64_t seenChanges_ = 0;
    uint64_t seenBodies_ = UINT64_MAX;  // Rigidbody::changes() when the parts were last linked
    bool loose_ = false;
    bool seenLoose_ = false;
    bool resting_ = false;  // every part at a target that does not move with the clock
    Pose pose_ = Pose::Idle;
    float phase_ = 0;
};

}  // namespace ls
