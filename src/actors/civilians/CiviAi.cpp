/*
 * Runs a civilian through a few flags shared by two paths. Update follows the mission state each
 * frame and starts the cheer or the revival, while the MoveLoop coroutine walks the route and
 * reads IsDead and CanMove to decide whether to step, idle or end. SetCiviAlert and GetDamage only
 * change flags, animation and effects, so the walk reacts when the loop next looks. CiviMoveSetup
 * must supply a route before any walking happens.
 */
#include "actors/civilians/CiviAi.h"

#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureParams.h"
#include "actors/OneShotSound.h"
#include "actors/civilians/CiviHitBox.h"
#include "actors/enemies/RouteWalker.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace ls {

namespace {
// A missing animator is skipped, so a figure without one still goes through its state changes.
void Trigger(const Ref<Animator>& a, const std::string& name) {
    if (Animator* x = a.get()) x->SetTrigger(name);
}
void Highlight(const Ref<Component>& h, bool on) {
    if (Component* c = h.get()) c->SetEnabled(on);
}
}  // namespace

void CiviAi::Start() {
    // A random look the spawner already drew is kept, so the figure does not change clothes on its first
    // frame.
    if (CharacterPresetSelectionScript* looks = characterPresetSelectionScript.get();
        looks && looks->PresetInUseIndex < 0)
        looks->SetRandomPreset();
    // Links each part back to this civilian; CiviHitBox drops a shot while it has no owner.
    for (const Ref<CiviHitBox>& box : myBodyPartsHitBoxs)
        if (CiviHitBox* b = box.get()) b->myCiviAi = this;
}

void CiviAi::Update() {
    // Cheering is an end state: after it neither the animator's scared flag nor a revival is
    // handled here.
    if (IsCheering) return;
    GameManager* gm = GameManager::instance.get();
    if (!IsDead) {
        // Cheer clears IsScared, so the line below writes false to the animator in the same frame.
        if (gm && gm->gameplayState == GameplayState::Won) Cheer();
        if (Animator* a = myAnimator.get()) a->SetBool(FigureParams::Scared, IsScared);
    } else if (gm && gm->gameplayState == GameplayState::OnGoing) {
        // The mission is on again after a revive: the civilian whose death lost it gets up.
        Revive();
    }
}

// Calling this with true on a dead civilian takes the calm branch. That does not make the body
// walk, since MoveLoop ends on IsDead, and Revive sets both flags afresh.
void CiviAi::SetCiviAlert(bool Value) {
    if (Value && !IsDead) {
        IsScared = true;
        CanMove = false;
    } else {
        IsScared = false;
        CanMove = true;
    }
}

void CiviAi::Cheer() {
    Debug::Log("Civi Cheering");
    IsScared = false;
    IsCheering = true;
    // The walk loop is not stopped, only held: it finds CanMove false and idles.
    CanMove = false;
    Trigger(myAnimator, FigureParams::Cheering);
    Highlight(HighlighterEffectScript, false);
}

void CiviAi::Revive() {
    Debug::Log("Civi Revived");
    // Cleared before the walk is restarted, because a MoveLoop that finds IsDead set ends without
    // a step.
    IsDead = false;
    // It gets up scared and held in place; a later SetCiviAlert(false) lets it walk again.
    IsScared = true;
    CanMove = false;
    Trigger(myAnimator, FigureParams::Revived);
    // A civilian with a route gets its walker back; it idles while the civilian stays scared.
    if (MoveIndex >= 0) StartWalking();
    Highlight(HighlighterEffectScript, true);
}

// ---------------------------------------------------------------- walking

void CiviAi::CiviMoveSetup(const std::vector<Ref<GameObject>>& MovePointsX) {
    MovePoints = MovePointsX;
    // MoveIndex stays as it was, so a civilian that never had a route keeps -1 and Revive starts
    // no walker for it.
    if (MovePoints.empty()) return;  // an empty route is no route: the civilian stands
    MoveIndex = 0;
    CanMove = true;
    StartWalking();
}

void CiviAi::StartWalking() {
    // Keeps to one loop at a time; two would both step the same transform and double its speed. A
    // loop still waiting when the civilian is revived simply carries on.
    if (!Walking()) walkRoutine_ = StartCoroutine(MoveLoop());
}

bool CiviAi::Walking() const {
    // The id is not cleared when the routine ends, so a non-zero value alone does not mean it is
    // running; the engine is asked too.
    return walkRoutine_ != 0 && Engine::Get().IsRoutineRunning(walkRoutine_);
}

GameObject* CiviAi::CurrentMovePoint() const {
    return RouteWalker::PointAt(MovePoints, MoveIndex);
}

void CiviAi::RefreshDistance() {
    DistanceFromCurrentMovePoint = RouteWalker::DistanceTo(transform(), CurrentMovePoint());
}

Routine CiviAi::MoveLoop() {
    Debug::Log("Civilian Move Loop Started");
    // The loop decides from the stored distance, so it is measured before the first test and again
    // whenever MoveIndex changes.
    RefreshDistance();
    bool diedAtPoint = false;
    while (!IsDead) {
        if (!CanMove) {
            // The flag is looked at every 2 seconds, so a civilian set free may stand up to that
            // long before it moves.
            co_await WaitForSeconds(2.0f);
        } else if (DistanceFromCurrentMovePoint > RouteWalker::kArrivedDistance) {
            // Step moves the figure and returns the distance left, which the next pass tests for
            // arrival.
            DistanceFromCurrentMovePoint = RouteWalker::Step(transform(), CurrentMovePoint(), MoveSpeed,
                                                             MoveRotationSpeed, Time::deltaTime());
            IsMoving = true;
            if (Animator* a = myAnimator.get()) a->SetBool(FigureParams::Move, true);
            co_await NextFrame();
        } else {
            IsMoving = false;
            if (Animator* a = myAnimator.get()) a->SetBool(FigureParams::Move, false);
            co_await WaitForSeconds(RouteWalker::PauseAtPoint());
            // A shot may land during the pause; checking here keeps the index on the point where
            // the civilian died, and a revival resumes from it.
            if (IsDead) {
                diedAtPoint = true;
                break;
            }
            MoveIndex = RouteWalker::Next(MoveIndex, MovePoints.size());
            RefreshDistance();
        }
    }
    Debug::Log(diedAtPoint ? "Civilian Died Move Loop Ended" : "Civi Died Move Loop Ended");
    co_await NextFrame();
}

// ---------------------------------------------------------------- death

void CiviAi::GetDamage(CiviHitBox* hitBoxX) {
    if (IsDead) return;
    // Set first, so further hits in the same shot do not report a second death.
    IsDead = true;
    Trigger(myAnimator, FigureParams::Death);
    Highlight(HighlighterEffectScript, false);
    OneShotSound::PlayRandom(AudioSourcePrefab, HurtSounds, transform().position());
    Debug::Log("Civi Is Hit");
    // The body stays where it fell; the mission is lost at once.
    if (GameManager* gm = GameManager::instance.get()) gm->CiviKilled();
}

// MovePoints is dumped as a count, not as names.
void CiviAi::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["IsDead"] = IsDead;
    out["IsScared"] = IsScared;
    out["IsCheering"] = IsCheering;
    out["CanMove"] = CanMove;
    out["IsMoving"] = IsMoving;
    out["MoveIndex"] = MoveIndex;
    out["MovePoints"] = static_cast<int>(MovePoints.size());
    out["DistanceFromCurrentMovePoint"] = DistanceFromCurrentMovePoint;
}

}  // namespace ls
