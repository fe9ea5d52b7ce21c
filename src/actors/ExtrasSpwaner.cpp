#include "actors/ExtrasSpwaner.h"

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/MovePointsHolder.h"
#include "actors/SpawnedRoute.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"

namespace ls {

namespace {

GameObject* SpawnAt(const Prefab& prefab, GameObject* point) {
    const Transform& t = point->transform();
    return Engine::Get().Instantiate(prefab, t.position(), t.rotation());
}

// The look until the civilian and trap behaviours pick one at their own set-up.
void Dress(GameObject* figure) {
    if (!figure) return;
    if (auto* looks = figure->GetComponent<CharacterPresetSelectionScript>()) looks->SetRandomPreset();
}

}  // namespace

void ExtrasSpwaner::Awake() { instance.TryRegister(this); }

void ExtrasSpwaner::SpawnExtras(const std::vector<Ref<GameObject>>& LevelCivisSpwanPoints,
                                const std::vector<Ref<GameObject>>& LevelBarrelsSpwanPoints,
                                const std::vector<Ref<GameObject>>& LevelTrapsSpwanPoints) {
    CivisSpwanPoints = LevelCivisSpwanPoints;
    for (const Ref<GameObject>& p : CivisSpwanPoints) {
        GameObject* point = p.get();
        if (!point) continue;
        GameObject* civi = SpawnAt(CivisPrefab, point);
        if (!civi) continue;
        // The civilian behaviour starts walking it (CiviMoveSetup).
        if (auto* holder = point->GetComponent<MovePointsHolder>())
            civi->AddComponent<SpawnedRoute>()->MovePoints = holder->MovePoints;
        Dress(civi);
    }
    BarrelsSpwanPoints = LevelBarrelsSpwanPoints;
    for (const Ref<GameObject>& p : BarrelsSpwanPoints)
        if (GameObject* point = p.get()) SpawnAt(BarrelsPrefab, point);
    TrapsSpwanPoints = LevelTrapsSpwanPoints;
    int traps = 0;
    for (const Ref<GameObject>& p : TrapsSpwanPoints) {
        // Captives never walk, whatever the point carries.
        GameObject* point = p.get();
        if (!point) continue;
        Dress(SpawnAt(TrapsPrefab, point));
        ++traps;
    }
    if (GameManager::instance) GameManager::instance->SetTrapCiviCount(traps);
}

}  // namespace ls
