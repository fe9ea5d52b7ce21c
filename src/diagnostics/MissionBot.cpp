/*
 * Plays a mission by itself: it picks targets, steers the aim, holds and releases the fire button,
 * and writes each shot's result to a stream. Step drives a state machine that goes from Waiting
 * through Looking, Pressing, Holding and Cooling back to Waiting, and ends in Over. Plan lists the
 * targets, AimDotAt turns the rig, and DotShows confirms in a later step what the dot is really on
 * before the button goes down. A census taken before the release is compared with one taken after
 * the shot to tell what it did.
 */
#include "diagnostics/MissionBot.h"

#include <algorithm>
#include <ostream>

#include "actors/civilians/CiviAi.h"
#include "actors/civilians/TrapAi.h"
#include "actors/civilians/TrapHitBox.h"
#include "actors/enemies/EnemyAi.h"
#include "actors/enemies/EnemyHitBox.h"
#include "actors/props/ExplosiveScript.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/video/Camera.h"
#include "player/AimControllerManager.h"
#include "player/ControllerManager.h"
#include "player/EnemyDetectionSystem.h"
#include "player/FiringManager.h"
#include "player/InputControlManager.h"
#include "player/PlayerScenarioSteps.h"
#include "player/WeaponsCameraRotation.h"
#include "player/WeaponsScript.h"

namespace ls {

namespace {
constexpr int kMinHoldFrames = 3;     // the scope up for a moment before the release, as a tap would
constexpr int kLostFrames = 180;      // 3 s with the scope up and the target out of the dot
constexpr int kPressFrames = 30;      // a press not answered by the scope in this long is dropped
constexpr float kBlastShare = 0.85f;  // of a barrel's blast radius, so the enemies it counts really fall

// Null when the aim manager or its rig script is absent; ReadyToAim and AimDotAt both test for
// that.
WeaponsCameraRotation* Rig() {
    AimControllerManager* aim = AimControllerManager::instance.get();
    return aim ? aim->WeaponsCameraRotationScript.get() : nullptr;
}

Transform* CameraTransform() {
    FiringManager* fm = FiringManager::instance.get();
    Camera* cam = fm ? fm->PlayerCamera.get() : nullptr;
    return cam ? &cam->transform() : nullptr;
}

// Looks at the scene's root objects alone and takes the first match; a detection system on a child
// object is not found.
EnemyDetectionSystem* Dot() {
    for (GameObject* root : Engine::Get().RootObjects())
        if (auto* d = root->GetComponent<EnemyDetectionSystem>()) return d;
    return nullptr;
}

// Aims at the middle of the collider where there is one, and at the object's own position
// otherwise.
glm::vec3 CentreOf(const GameObject& g) {
    if (const auto* c = g.GetComponent<Collider>()) return c->WorldCenter();
    return g.transform().position();
}

// Accepts null, so weak references can be passed straight in. An object switched off through a
// parent counts as not live.
bool Live(const GameObject* g) {
    return g && !g->IsBeingDestroyed() && g->activeInHierarchy();
}

// Tells what the dot shows by exact colour match, so the dot's colour has to be one of the
// system's own values; anything else reads as plain.
const char* ColourName(const EnemyDetectionSystem& d) {
    const Color& c = d.CurrentColor;
    if (c == d.EnemyColor) return "enemy";
    if (c == d.CiviColor) return "civilian";
    if (c == d.TrapColor) return "release part";
    if (c == d.ExplosiveColor) return "explosive";
    return "plain";
}

const char* LoseReason(LoseType t) {
    switch (t) {
        case LoseType::OutOfAmmo:
            return "out of bullets";
        case LoseType::PlayerDied:
            return "the player died";
        case LoseType::CiviKilled:
            return "a civilian or a captive was shot";
    }
    return "lost";
}
}  // namespace

MissionBot::MissionBot(std::ostream& out) : out_(out) {}

// Everything a new shot needs, tested together: the mission running, controls active, shooting
// allowed, the scope down and the aim objects present. The time scale must be exactly 1, which
// rules out both a pause and slow motion.
bool MissionBot::ReadyToAim() const {
    const GameManager* gm = GameManager::instance.get();
    const ControllerManager* cm = ControllerManager::instance.get();
    const InputControlManager* input = InputControlManager::instance.get();
    return gm && cm && input && gm->gameplayState == GameplayState::OnGoing &&
           input->gameObject()->activeInHierarchy() && cm->CanShoot && !cm->WeaponDrawn &&
           Time::timeScale() == 1.0f && Rig() && CameraTransform() && Dot();
}

// Builds a fresh target list from the scene's root objects, in the order barrels, release parts,
// standing enemies, walkers. Each target carries the parts to try, best first.
std::vector<MissionBot::Target> MissionBot::Plan() const {
    std::vector<Target> barrels, releases, standing, walkers;
    std::vector<glm::vec3> living;
    // Enemy positions are gathered in a pass of their own, because a barrel may come before its
    // enemies in the root list and must still count them all.
    for (GameObject* root : Engine::Get().RootObjects())
        if (auto* e = root->GetComponent<EnemyAi>(); e && Live(root) && !e->IsDead)
            living.push_back(root->transform().position());
    std::vector<std::pair<size_t, Target>> blasts;
    for (GameObject* root : Engine::Get().RootObjects()) {
        if (!Live(root)) continue;
        if (auto* e = root->GetComponent<EnemyAi>(); e && !e->IsDead) {
            Target t{Target::Kind::Enemy, root, root->name, {}};
            std::vector<EnemyHitBox*> boxes;
            for (auto& b : e->myBodyPartsHitBoxs)
                if (EnemyHitBox* box = b.get(); box && Live(box->gameObject())) boxes.push_back(box);
            // The torso is the widest part, then the head, then the limbs.
            auto rank = [](const EnemyHitBox* b) {
                return b->gameObject()->name == "Torso" ? 0 : b->IsHead ? 1 : 2;
            };
            // The sort is stable, so limbs, which share rank 2, keep the order they have in the
            // enemy's own list.
            std::stable_sort(boxes.begin(), boxes.end(),
                             [&](const EnemyHitBox* a, const EnemyHitBox* b) { return rank(a) < rank(b); });
            // An enemy is a walker only with a move index of 0 or more and leave to move; the rest
            // go in the earlier group, as they hold still under the dot.
            for (EnemyHitBox* b : boxes) t.parts.emplace_back(b->gameObject());
            (e->MoveIndex >= 0 && e->CanMove ? walkers : standing).push_back(std::move(t));
        } else if (auto* trap = root->GetComponent<TrapAi>(); trap && !trap->IsDead) {
            Target t{Target::Kind::Release, root, root->name + " release part", {}};
            for (auto& b : trap->myBodyPartsHitBoxs)
                if (TrapHitBox* box = b.get(); box && box->IsTrapReleseObject && Live(box->gameObject()))
                    t.parts.emplace_back(box->gameObject());
            // Added even with no live release part: the empty list makes Looking pass over it and
            // record a reason.
            releases.push_back(std::move(t));
        } else if (auto* barrel = root->GetComponent<ExplosiveScript>(); barrel && !barrel->IsUsed) {
            const glm::vec3 at = root->transform().position();
            const size_t reach =
                static_cast<size_t>(std::count_if(living.begin(), living.end(), [&](const glm::vec3& p) {
                    // With a blast radius of 10, enemies up to 8.5 away count.
                    return glm::distance(p, at) <= barrel->ExplotionRadius * kBlastShare;
                }));
            // One bullet for two enemies or more; a barrel by a lone enemy is no saving.
            if (reach >= 2)
                blasts.push_back(
                    {reach, Target{Target::Kind::Barrel, root, root->name, {Ref<GameObject>(root)}}});
        }
    }
    // The barrel that reaches the most enemies comes first; equal ones keep scene order.
    std::stable_sort(blasts.begin(), blasts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& b : blasts) barrels.push_back(std::move(b.second));
    std::vector<Target> plan;
    for (auto* group : {&barrels, &releases, &standing, &walkers})
        for (Target& t : *group) plan.push_back(std::move(t));
    return plan;
}

// Turns the rig so that the next shot, scatter included, lands on the point. Returns false when
// the rig is missing or refuses an angle; the rig may by then have been turned part of the way.
bool MissionBot::AimDotAt(const glm::vec3& point) {
    WeaponsCameraRotation* rig = Rig();
    Transform* cam = CameraTransform();
    if (!rig || !cam) return false;
    FiringManager* fm = FiringManager::instance.get();
    WeaponsScript* weapon = fm ? fm->SelectedWeapon.get() : nullptr;
    // The cross-hair on the point first; then the dot, which shows the next shot's scatter, is walked
    // onto it, as a player steers the dot rather than the cross-hair.
    glm::vec3 aim = point;
    if (!rig->AimAt(aim)) return false;
    // Each round moves the aim by the remaining miss: a shot that would land 0.5 right of the
    // point shifts the aim 0.5 left. Four rounds are made because turning the rig changes the shot
    // direction again. With no weapon, the cross-hair alone is placed.
    for (int i = 0; i < 4 && weapon; ++i) {
        const glm::vec3 from = cam->position();
        const glm::vec3 dir = glm::normalize(weapon->ShotDirection(*cam));
        // The landing spot is taken at the point's own distance, so the difference is mostly
        // sideways error.
        const glm::vec3 lands = from + dir * glm::distance(point, from);
        aim += point - lands;
        if (!rig->AimAt(aim)) return false;
    }
    return true;
}

// True when the object under the dot belongs to this target's root and both the dot's colour and
// the object's component fit the kind. Another enemy standing in front fails the root test, so it
// is not mistaken for the target.
bool MissionBot::DotShows(const Target& t) const {
    const EnemyDetectionSystem* dot = Dot();
    GameObject* under = dot ? dot->UnderDot.get() : nullptr;
    if (!under || !t.root || under->transform().root()->gameObject() != t.root.get()) return false;
    switch (t.kind) {
        case Target::Kind::Enemy:
            return dot->CurrentColor == dot->EnemyColor && under->GetComponent<EnemyHitBox>();
        case Target::Kind::Release: {
            const auto* box = under->GetComponent<TrapHitBox>();
            return dot->CurrentColor == dot->TrapColor && box && box->IsTrapReleseObject;
        }
        case Target::Kind::Barrel:
            return dot->CurrentColor == dot->ExplosiveColor && under->GetComponent<ExplosiveScript>();
    }
    return false;
}

std::string MissionBot::DotReading() const {
    const EnemyDetectionSystem* dot = Dot();
    if (!dot) return "no dot";
    GameObject* under = dot->UnderDot.get();
    return std::string(ColourName(*dot)) + " on " + (under ? under->Path() : "nothing");
}

// Lists by name what is still alive or unused. Inactive objects count too, unlike in Plan, so that
// being switched off is not read as a death.
MissionBot::Census MissionBot::Count() const {
    Census c;
    for (GameObject* root : Engine::Get().RootObjects()) {
        if (root->IsBeingDestroyed()) continue;
        if (auto* e = root->GetComponent<EnemyAi>(); e && !e->IsDead) c.enemies.push_back(root->name);
        if (auto* t = root->GetComponent<TrapAi>(); t && !t->IsDead) c.traps.push_back(root->name);
        if (auto* b = root->GetComponent<ExplosiveScript>(); b && !b->IsUsed) c.barrels.push_back(root->name);
        if (auto* v = root->GetComponent<CiviAi>(); v && !v->IsDead) c.civilians.push_back(root->name);
    }
    if (const GameManager* gm = GameManager::instance.get()) c.headShots = gm->TotalHeadShots;
    return c;
}

// Describes a shot by the names present before and missing after. Enemies A and B before and B
// after, with one more head shot, give "A down, head shot"; no change gives "missed".
std::string MissionBot::Difference(const Census& before, const Census& after) const {
    std::string what;
    auto add = [&](const std::string& s) { what += (what.empty() ? "" : ", ") + s; };
    auto gone = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        std::vector<std::string> out;
        for (const std::string& n : a)
            if (std::find(b.begin(), b.end(), n) == b.end()) out.push_back(n);
        return out;
    };
    for (const std::string& n : gone(before.barrels, after.barrels)) add(n + " exploded");
    for (const std::string& n : gone(before.enemies, after.enemies)) add(n + " down");
    if (after.headShots > before.headShots) add("head shot");
    for (const std::string& n : gone(before.traps, after.traps)) {
        // A trap leaves the census both when its captive is freed and when the captive dies, so
        // the object is looked up again: cheering means freed, while a vanished or silent one
        // means killed.
        const GameObject* g = GameObject::Find(n);
        const TrapAi* t = g ? g->GetComponent<TrapAi>() : nullptr;
        add(n + (t && t->IsCheering ? " freed" : " captive killed"));
    }
    for (const std::string& n : gone(before.civilians, after.civilians)) add(n + " killed");
    return what.empty() ? "missed" : what;
}

// The first outcome stands; later calls return at once, so the result is written a single time.
void MissionBot::Finish(bool won, const std::string& outcome) {
    if (phase_ == Phase::Over) return;
    phase_ = Phase::Over;
    won_ = won;
    outcome_ = outcome;
    out_ << (won ? "won: " : "not won: ") << outcome << '\n';
}

// Uses the reasons of the last finished search round, as those of a round under way may be
// incomplete.
void MissionBot::GiveUp() {
    std::string why = "no target could be shot for " + std::to_string(static_cast<int>(kPatience)) + " s";
    for (const std::string& r : lastReasons_) why += "; " + r;
    Finish(false, why);
}

// Advances the bot by one step and returns true once the run is over. Call it once a frame, since
// the press, hold and lost limits are counted in calls.
bool MissionBot::Step() {
    if (phase_ == Phase::Over) return true;
    GameManager* gm = GameManager::instance.get();
    ControllerManager* cm = ControllerManager::instance.get();
    const double now = Time::unscaledTime();

    // The shot's outcome once it has played out (the slow-motion bullet included).
    if (phase_ == Phase::Cooling && cm &&
        ((gm && gm->gameplayState != GameplayState::OnGoing) ||
         (!cm->WeaponDrawn && cm->CanShoot && Time::timeScale() == 1.0f))) {
        // A shot is counted when its effect is known, not at the release, and the patience clock
        // starts again from here.
        ++shots_;
        lastShotAt_ = now;
        out_ << "shot " << shots_ << ": target " << current_.what << ", dot " << dotAtRelease_
             << ", result: " << Difference(before_, Count()) << '\n';
        phase_ = Phase::Waiting;
    }
    // Tested after the block above, so the last shot is reported before the outcome line. While a
    // shot is still cooling, the end of the mission waits.
    if (gm && gm->gameplayState == GameplayState::Won && phase_ != Phase::Cooling) {
        Finish(true, std::to_string(shots_) + (shots_ == 1 ? " shot" : " shots"));
        return true;
    }
    // An offer to revive ends the run just as a loss does; the bot does not take it.
    if (gm && (gm->gameplayState == GameplayState::Lose || gm->gameplayState == GameplayState::Revive) &&
        phase_ != Phase::Cooling) {
        Finish(false,
               std::string(LoseReason(gm->lastLoseType)) + " after " + std::to_string(shots_) + " shots");
        return true;
    }
    // The clock is not checked while a shot plays out, so a long slow-motion bullet cannot make
    // the bot give up.
    if (phase_ != Phase::Cooling && now - lastShotAt_ > kPatience) {
        GiveUp();
        return true;
    }

    switch (phase_) {
        case Phase::Over:
        case Phase::Cooling:
            return phase_ == Phase::Over;
        case Phase::Waiting:
            if (!ReadyToAim()) return false;
            plan_ = Plan();
            targetIndex_ = partIndex_ = 0;
            aimed_ = reachable_ = false;
            lastSeen_.clear();
            reasons_.clear();
            phase_ = Phase::Looking;
            [[fallthrough]];
        case Phase::Looking: {
            // Play can change between two steps of a search; the round is then dropped and a new
            // plan made later.
            if (!ReadyToAim()) {
                phase_ = Phase::Waiting;
                return false;
            }
            // The rig was turned in an earlier step, and the dot is read only now, so its reading
            // has had time to follow the turn.
            if (aimed_) {
                aimed_ = false;
                if (targetIndex_ < plan_.size() && DotShows(plan_[targetIndex_])) {
                    // A copy, so the follow-up aiming and the report keep their target whatever
                    // happens to the plan.
                    current_ = plan_[targetIndex_];
                    TouchInput::Get().FeedButton("Fire1", true);
                    phase_ = Phase::Pressing;
                    heldFrames_ = lostFrames_ = 0;
                    wasting_ = false;
                    return false;
                }
                lastSeen_ = DotReading();
                // The dot showed something else, perhaps cover in the way, so the target's next
                // part is tried.
                ++partIndex_;
            }
            while (targetIndex_ < plan_.size()) {
                Target& t = plan_[targetIndex_];
                if (partIndex_ >= t.parts.size() || !Live(t.root.get())) {
                    // reachable_ tells the two failures apart: the rig could not turn to any part,
                    // or it did and the dot still showed something else.
                    if (!reachable_)
                        reasons_.push_back(t.what + " cannot be aimed at within the aim rig's limits");
                    else
                        reasons_.push_back("the dot never showed " + t.what + " (it showed " + lastSeen_ +
                                           ")");
                    ++targetIndex_;
                    partIndex_ = 0;
                    reachable_ = false;
                    continue;
                }
                GameObject* part = t.parts[partIndex_].get();
                if (!Live(part) || !AimDotAt(CentreOf(*part))) {
                    ++partIndex_;
                    continue;
                }
                reachable_ = true;
                aimed_ = true;
                // One part is aimed at per step; the check of the dot comes at the next call.
                return false;
            }
            // Nothing can be shot from here now: walkers move, so look again.
            lastReasons_ = reasons_;
            phase_ = Phase::Waiting;
            return false;
        }
        case Phase::Pressing:
            // The press is answered once the weapon is drawn. After 30 unanswered steps, the 31st
            // lets the button go and starts over, and no shot is counted.
            if (cm && cm->WeaponDrawn) {
                phase_ = Phase::Holding;
            } else if (++heldFrames_ > kPressFrames) {
                TouchInput::Get().FeedButton("Fire1", false);
                phase_ = Phase::Waiting;
                return false;
            }
            [[fallthrough]];
        case Phase::Holding: {
            // Still waiting for the scope: the fallthrough also brings an unanswered press here.
            if (phase_ != Phase::Holding) return false;
            ++heldFrames_;
            GameObject* part =
                partIndex_ < current_.parts.size() ? current_.parts[partIndex_].get() : nullptr;
            const EnemyDetectionSystem* dot = Dot();
            const bool shows = DotShows(current_);
            // Never with a figure that must live under the dot.
            const bool harmless =
                dot && !(dot->CurrentColor == dot->CiviColor) &&
                !(dot->CurrentColor == dot->TrapColor && current_.kind != Target::Kind::Release);
            // Two ways to let go: on the target in normal aim, or, once wasting, on anything
            // harmless that is not the target. A target that comes back under the dot after that
            // is not shot at.
            if (heldFrames_ >= kMinHoldFrames && ((shows && !wasting_) || (wasting_ && harmless && !shows))) {
                // The dot and the census are read before the button is let go, as the shot may
                // change both.
                dotAtRelease_ = DotReading();
                before_ = Count();
                if (wasting_) current_.what += " (lost from the dot: fired into the sky)";
                TouchInput::Get().FeedButton("Fire1", false);
                phase_ = Phase::Cooling;
                return false;
            }
            // Steps off the target add up over the whole hold and are not reset when it returns.
            // The 181st sets wasting_, which then stays set until the next press.
            if (!shows && ++lostFrames_ > kLostFrames && !wasting_) wasting_ = true;
            if (wasting_) {
                // Somewhere with nothing in it, so the raised scope can be let go.
                if (Transform* cam = CameraTransform()) {
                    // Takes the level direction of view, or +Z when looking straight up or down,
                    // where normalizing would divide by zero. The point 100 ahead and 40 up lies
                    // about 22 degrees above the horizon.
                    glm::vec3 ahead = cam->forward();
                    ahead.y = 0.0f;
                    if (glm::length(ahead) < 1e-3f) ahead = {0, 0, 1};
                    AimDotAt(cam->position() + glm::normalize(ahead) * 100.0f + glm::vec3(0, 40, 0));
                }
            } else if (Live(part)) {
                AimDotAt(CentreOf(*part));  // follow it, as it may walk
            }
            return false;
        }
    }
    return false;
}

}  // namespace ls
