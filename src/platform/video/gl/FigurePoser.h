#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>

#include "platform/core/GameObject.h"

namespace ls {

class Animator;

// Simple body poses for figures built from parts named "Head", "Torso", "ArmL", "ArmR", "LegL" and "LegR"
// under the object that holds their Animator. Poses are drawn only: they turn the parts about their
// joints at render time and never touch the transforms the game and the physics see.
class FigurePoser {
public:
    enum class Pose { Idle, Walk, Aim, WalkAim, Scared, Cheer, Falling };
    enum Part { Head, Torso, ArmL, ArmR, LegL, LegR, kPartCount };
    using Angles = std::array<glm::vec3, kPartCount>;  // Euler degrees per part, in the figure's frame

    static const char* PartName(Part p);
    // From the animator: bool "Move" walks, bool "Alert" aims, trigger or bool "Scared" raises both arms,
    // trigger "Cheer" cheers; a figure whose parts are dynamic bodies is falling and left to the physics.
    static Pose Choose(const Animator& animator, bool partsDynamic);
    static Angles Target(Pose pose, double time, float phase);

    // Adds, for each posed part of this figure, the matrix to put in front of the part's local matrix.
    void Apply(const Animator& animator, GameObject* figure, double time, float realDelta, int64_t frame,
               std::unordered_map<const GameObject*, glm::mat4>& offsets);
    // Forgets figures that were not seen since `frame`.
    void Prune(int64_t frame);
    size_t Tracked() const { return states_.size(); }
    // The part objects of a figure (null where one is missing); false when it is not a figure.
    static bool FindParts(GameObject* figure, std::array<GameObject*, kPartCount>& parts);

private:
    struct State {
        Ref<Animator> owner;
        std::array<Ref<GameObject>, kPartCount> parts;
        Angles current{};
        int64_t seen = 0;
        bool found = false;
        bool figure = false;
    };
    std::unordered_map<const Animator*, State> states_;
};

}  // namespace ls
