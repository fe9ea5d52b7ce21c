#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "actors/FigureBuilder.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ls {

class Animator;
class PoseOffset;
class Rigidbody;

// The body pose of a human figure, from its animator: walking swings the legs (the knee bending on the
// back stroke) and the arms, an alerted enemy shoulders its rifle, a scared civilian raises both arms, a
// cheering one waves them overhead; a figure whose parts have gone loose (a ragdoll) or whose animator is
// off is left alone. Each part turns about its joint through its PoseOffset, a lower limb on top of the
// upper one it hangs from; a carried rifle sits in the right hand. It runs after all updates, on the
// scaled clock, so it is the same in a headless run and the hit boxes follow it. A part is written only
// when its turn (or the one of the limb it hangs from) changed or someone else moved it, and a held pose
// that has settled costs a few comparisons a frame.
class FigurePose : public Component {
    LS_COMPONENT(FigurePose)
public:
    enum class Pose { Idle, Walk, Aim, WalkAim, Scared, Cheer, Loose, Shouldered };
    static constexpr int kPartCount = FigurePart::Count;

private:
    // What a settled figure reads every frame, together in the component's first line of its own (a
    // crowd of a thousand then stays in cache).
    Ref<Animator> animator_;
    // The animator, while it is on this object and alive, enabled and unchanged since it was last read:
    // until the object's componentsVersion() moves from the one beside it, it need not be read again.
    Animator* animatorHere_ = nullptr;
    uint64_t seenBodies_ = UINT64_MAX;  // Rigidbody::changes() when the parts were last linked
    // The figure's belowVersion() when the pose was last found held, while every part and the rifle
    // are below it: until it moves, nothing of them was written and nothing need be read.
    uint64_t heldBelow_ = UINT64_MAX;
    // The same when the parts were last linked, all of them below: until it moves (or a body changes)
    // no part was swapped, moved out or destroyed.
    uint64_t linkedBelow_ = UINT64_MAX;
    Pose pose_ = Pose::Idle;
    uint32_t animatorObjectVersion_ = 0;
    bool chosen_ = false;  // the pose was chosen since the animator or the held gun was set
    bool loose_ = false;
    bool seenLoose_ = false;
    bool resting_ = false;  // every part at a target that does not move with the clock
    bool first_ = true;     // nothing written yet

public:
    // Held in the right hand, its forward along the aim when alerted and pointing low otherwise.
    Ref<GameObject> carried;
    // Held in both hands and aimed by something else: the figure shoulders the gun shown in it.
    Ref<GameObject> shouldered;

    // Takes the figure's animator and parts and gives each part a PoseOffset about its joint.
    void Setup(const FigureBody& body, Animator* animator);
    // `holder` (a child of the figure's root) is held in the right hand from now on; `grip` is the hand's
    // point that holds it, in the right lower arm's space.
    void Carry(GameObject* holder, const glm::vec3& grip);
    // From now on, whatever the animator says until the parts go loose, both hands hold the gun shown in
    // `holder` (a child of the arms' parent, turned by someone else): the right palm on its "Grip", the
    // left under its "ForeEnd", the head turned along the barrel and leaning to the stock. `rightPalm` and
    // `leftPalm` are the hands' points that hold it, in the lower arms' spaces. Without `sighting` the
    // head stays up: the gun is held low, not aimed.
    void Shoulder(GameObject* holder, const glm::vec3& rightPalm, const glm::vec3& leftPalm,
                  bool sighting = true);
    Animator* animator() const { return animator_.get(); }
    Pose pose() const { return pose_; }
    static const char* PoseName(Pose p);
    static Pose Choose(const Animator& animator, bool loose, bool shouldering = false);

    void LateUpdate() override;
    void DumpState(nlohmann::json& out) const override;

private:
    // Euler degrees per part, each in the frame of the part it hangs from; the last entry is the pitch
    // of a carried rifle.
    static constexpr int kChannels = kPartCount + 1;
    using Angles = std::array<glm::vec3, kChannels>;
    struct Goal {
        Angles angles{};
        uint32_t timed = 0;  // one bit per channel whose angles move with the clock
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
    // The part's components, found once, and its rotation from its own angles.
    struct PartComponents {
        Ref<PoseOffset> offset;
        Ref<Rigidbody> body;
        glm::quat own{1, 0, 0, 0};
    };

    static Goal Target(Pose pose, float time, float phase, bool armed);
    // Works out the shouldered pose for the gun now shown, when that gun or where it sits has changed;
    // returns whether it did.
    bool SolveHold();
    bool LinkParts(uint64_t below);
    bool Loose() const;
    bool Held();
    bool Below(const Transform* t) const;
    bool PartsBelow() const;
    bool AllBelow() const;

    uint64_t seenChanges_ = 0;
    std::array<Ref<GameObject>, kPartCount> parts_;
    Angles current_{};
    std::array<PartLink, kPartCount> links_{};
    std::array<PartComponents, kPartCount> components_{};
    glm::vec3 grip_{0.0f};
    // The shouldered pose: the palms, the gun and the points it was solved from, and the angles found.
    glm::vec3 palmR_{0.0f}, palmL_{0.0f};
    bool sighting_ = true;
    Ref<GameObject> heldGun_;
    std::array<glm::vec3, 8> heldFrom_{};
    Angles held_{};
    uint64_t gunWritten_ = UINT64_MAX;
    float phase_ = 0;
};

}  // namespace ls
