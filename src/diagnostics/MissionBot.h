#pragma once
#include <glm/glm.hpp>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace ls {

class Component;

// Plays the running mission as a player would, to prove a level can be won: it turns the aim rig with
// the aim-at mechanism, reads the aim dot, and presses and releases the fire control through the input
// kit. It fires only when the dot shows the target it means to hit, so it never shoots a civilian or a
// captive; it frees captives by their release parts, shoots a barrel when the blast takes two enemies or
// more, and waits for walkers to come out from behind cover. One line per shot goes to `out`.
//
// Drive it from the frame loop: Step() after every frame until it returns true.
class MissionBot {
public:
    explicit MissionBot(std::ostream& out);

    // One frame's decisions; true once the mission is over or the bot has given up.
    bool Step();
    bool Won() const { return won_; }
    // One line: won with how many shots, or why not.
    const std::string& Outcome() const { return outcome_; }

    // Turns the aim rig so the dot, the next shot's own ray, passes through `point`: the cross-hair first,
    // then the dot steered onto it against the scatter it shows. False when the rig cannot turn that far.
    static bool AimDotAt(const glm::vec3& point);

    // How long the bot looks for a shot before it gives up, in seconds of game time.
    static constexpr double kPatience = 90.0;

private:
    enum class Phase { Waiting, Looking, Pressing, Holding, Cooling, Over };

    // A thing the bot means to hit and the points on it it may aim at, best first.
    struct Target {
        enum class Kind { Enemy, Release, Barrel } kind = Kind::Enemy;
        Ref<GameObject> root;
        std::string what;  // for the shot lines: "Enemy2", "Trap1 release part", "Barrel1"
        std::vector<Ref<GameObject>> parts;
    };
    // What the scene holds that a shot can change, to tell what a shot did.
    struct Census {
        std::vector<std::string> enemies, traps, barrels, civilians;
        int headShots = 0;
    };

    bool ReadyToAim() const;
    std::vector<Target> Plan() const;
    bool DotShows(const Target& t) const;
    std::string DotReading() const;
    Census Count() const;
    std::string Difference(const Census& before, const Census& after) const;
    void Finish(bool won, const std::string& outcome);
    void GiveUp();

    std::ostream& out_;
    Phase phase_ = Phase::Waiting;
    bool won_ = false;
    std::string outcome_;

    std::vector<Target> plan_;
    size_t targetIndex_ = 0, partIndex_ = 0;
    bool aimed_ = false;  // the rig was turned last frame, so the dot now reads that aim
    Target current_;
    glm::vec3 aimPoint_{0.0f};
    int heldFrames_ = 0, lostFrames_ = 0;
    bool wasting_ = false;  // the target slipped away with the scope up: the shot goes into the sky
    std::string dotAtRelease_;
    Census before_;
    int shots_ = 0;
    double lastShotAt_ = 0.0;
    // Why targets could not be shot on the last full look round, for the give-up message.
    std::vector<std::string> reasons_, lastReasons_;
    bool reachable_ = false;  // some point of the target being looked at could be aimed at
    std::string lastSeen_;    // what the dot showed instead of it
};

}  // namespace ls
