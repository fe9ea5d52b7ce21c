#include "actors/props/ExplosiveScript.h"

#include <nlohmann/json.hpp>

#include "actors/AutoDisablerOrDestroyer.h"
#include "actors/OneShotSound.h"
#include "actors/enemies/EnemyHitBox.h"
#include "audio/VibrationManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

void ExplosiveScript::ExplodeObject() {
    // Also what ends a chain: barrels in each other's range call back here and stop at once.
    if (IsUsed) return;
    IsUsed = true;

    if (Component* outline = HighlighterEffectScript.get()) outline->SetEnabled(false);
    gameObject()->tag = "Untagged";

    const glm::vec3 centre = transform().position();
    const glm::quat facing = transform().rotation();
    SeparateBrokenParts(centre);

    if (ExplosionFX) Engine::Get().Instantiate(ExplosionFX, centre, facing);
    PlayExplosionSound(centre);

    // Handles rather than raw pointers: a chained barrel may destroy things while we walk the list.
    std::vector<Ref<Collider>> struck;
    for (Collider* c : Physics::OverlapSphere(centre, ExplotionRadius, layer)) struck.emplace_back(c);
    for (const Ref<Collider>& ref : struck) {
        Collider* c = ref.get();
        if (!c) continue;
        GameObject* go = c->gameObject();
        if (auto* hitBox = go->GetComponent<EnemyHitBox>()) {
            // A dead enemy ignores the damage but its body is still thrown.
            hitBox->GetDamage(true);
            if (auto* body = go->GetComponent<Rigidbody>())
                body->AddExplosionForce(ExplosionForce, centre, ExplotionRadius, ExplosionForceUpwards,
                                        ForceMode::Impulse);
        }
        if (auto* other = go->GetComponent<ExplosiveScript>()) other->ExplodeObject();
    }

    if (VibrationManager::instance)
        VibrationManager::instance->VibrateOnExplotion();
    else
        Debug::Log("<color=yellow> Cannont Use Mobile Vibration, Vibration Manager Not Found </color>");

    Destroy(gameObject());
}

void ExplosiveScript::SeparateBrokenParts(const glm::vec3& centre) {
    for (const Ref<GameObject>& ref : BrokenParts) {
        GameObject* piece = ref.get();
        if (!piece || piece == gameObject()) continue;  // the barrel itself is no piece of it
        piece->transform().SetParent(nullptr, true);
        AutoDisablerOrDestroyer* remover = nullptr;
        if (BrokenPartsShouldDestroy) {
            remover = piece->GetComponent<AutoDisablerOrDestroyer>();
            if (!remover) remover = piece->AddComponent<AutoDisablerOrDestroyer>();
            // Off while it is set, so its countdown starts with the new delay.
            remover->SetEnabled(false);
            remover->IsToDestroy = true;
            remover->DelayToCheck = TimeDelayBrokenPartsShouldDestroy;
        }
        // Pieces wait hidden inside the barrel until it blows.
        piece->SetActive(true);
        if (remover) remover->SetEnabled(true);
        if (auto* body = piece->GetComponent<Rigidbody>()) {
            body->SetKinematic(false);
            body->AddExplosionForce(ExplosionForce, centre, ExplotionRadius, ExplosionForceUpwards,
                                    ForceMode::Impulse);
        }
    }
}

void ExplosiveScript::PlayExplosionSound(const glm::vec3& at) {
    OneShotSound::Play(AudioSourcePrefab, ExplosionSoundClip, at);
}

void ExplosiveScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["ExplotionRadius"] = ExplotionRadius;
    out["ExplosionForce"] = ExplosionForce;
    out["ExplosionForceUpwards"] = ExplosionForceUpwards;
    out["layer"] = layer;
    out["BrokenParts"] = BrokenParts.size();
    out["BrokenPartsShouldDestroy"] = BrokenPartsShouldDestroy;
    out["TimeDelayBrokenPartsShouldDestroy"] = TimeDelayBrokenPartsShouldDestroy;
    out["IsUsed"] = IsUsed;
}

}  // namespace ls
