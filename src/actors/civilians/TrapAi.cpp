/*
 * Handles a captive with two outcomes that share one entry, GetDamage: a release part frees it and
 * a body part kills it. Both set IsDead, which blocks further hits, and IsCheering tells the freed
 * captive from the shot one. Update acts only on the shot one, raising it again when the mission
 * is back to OnGoing. Start links the hit boxes to this object so that their shots arrive here.
 */
#include "actors/civilians/TrapAi.h"

#include <nlohmann/json.hpp>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/FigureParams.h"
#include "actors/OneShotSound.h"
#include "actors/civilians/TrapHitBox.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"

namespace ls {

namespace {
void Trigger(const Ref<Animator>& a, const std::string& name) {
    if (Animator* x = a.get()) x->SetTrigger(name);
}
void Highlight(const Ref<Component>& h, bool on) {
    if (Component* c = h.get()) c->SetEnabled(on);
}
}  // namespace

void TrapAi::Start() {
    // A random look the spawner already drew is kept, so the figure does not change clothes on its first
    // frame.
    if (CharacterPresetSelectionScript* looks = characterPresetSelectionScript.get();
        looks && looks->PresetInUseIndex < 0)
        looks->SetRandomPreset();
    // The list mixes body and release parts; both need the link, as TrapHitBox ignores a shot
    // without it.
    for (const Ref<TrapHitBox>& box : myBodyPartsHitBoxs)
        if (TrapHitBox* b = box.get()) b->myTrapAi = this;
}

void TrapAi::Update() {
    // A freed captive also has IsDead set, so without the IsCheering test it would be revived
    // while the mission is still running.
    if (IsCheering || !IsDead) return;
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->gameplayState == GameplayState::OnGoing) {
        // The mission is on again after a revive: the captive is back in its trap.
        Debug::Log("Trap Civi Revived");
        // Clearing this makes the captive hittable again, so it can still be freed or shot after
        // the revive.
        IsDead = false;
        Trigger(myAnimator, FigureParams::Revived);
        Highlight(HighlighterEffectScript, true);
    }
}

void TrapAi::GetDamage(TrapHitBox* hitBoxX, bool IsTrapReleseObject) {
    if (IsDead) return;
    // Set before the outcome is chosen, so one captive is reported to the GameManager once, as
    // freed or as killed, until a revive.
    IsDead = true;
    if (IsTrapReleseObject) {
        IsCheering = true;
        // Hides all the release parts, not just the one that was struck; the captive's own parts
        // stay visible.
        for (const Ref<TrapHitBox>& box : myBodyPartsHitBoxs)
            if (TrapHitBox* b = box.get(); b && b->IsTrapReleseObject) b->gameObject()->SetActive(false);
        Trigger(myAnimator, FigureParams::Cheering);
        Highlight(HighlighterEffectScript, false);
        if (GameManager* gm = GameManager::instance.get()) gm->TrapKilled();
    } else {
        Trigger(myAnimator, FigureParams::Death);
        Highlight(HighlighterEffectScript, false);
        OneShotSound::PlayRandom(AudioSourcePrefab, HurtSounds, transform().position());
        Debug::Log("Trap Is Hit");
        // The mission must leave OnGoing through this call, or the next Update would raise the
        // captive again at once.
        if (GameManager* gm = GameManager::instance.get()) gm->CiviKilled();
    }
}

void TrapAi::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["IsDead"] = IsDead;
    out["IsCheering"] = IsCheering;
}

}  // namespace ls
