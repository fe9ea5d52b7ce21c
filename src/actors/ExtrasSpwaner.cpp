#include "actors/ExtrasSpwaner.h"

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/MovePointsHolder.h"
#include "actors/civilians/CiviAi.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"

namespace ls {

namespace {

// Numbered names (Civilian1, Barrel1, Trap1, ...) let scenarios and bug reports name a figure.
GameObject* SpawnAt(const Prefab& prefab, GameObject* point, const std::string& name) {
    const Transform& t = point->transform();
    GameObject* g = Engine::Get().Instantiate(prefab, t.position(), t.rotation());
    if (g) g->name = name;
    return g;
}

// Dressed at once so the first frame already shows the look; the figure's set-up keeps it.
void Dress(GameObject* figure) {
    if (!figure) return;
    if (auto* looks = figure->GetComponent<CharacterPresetSelectionScript>()) looks->SetRandomPreset();
}

}  // namespace

void ExtrasSpwaner::SpawnExtras(const std::vector<Ref<GameObject>>& LevelCivisSpwanPoints,
                                const std::vector<Ref<GameObject>>& LevelBarrelsSpwanPoints,
                                const std::vector<Ref<GameObject>>& LevelTrapsSpwanPoints) {
    CivisSpwanPoints = LevelCivisSpwanPoints;
    int civis = 0, barrels = 0;
    for (const Ref<GameObject>& p : CivisSpwanPoints) {
        GameObject* point = p.get();
        if (!point) continue;
        GameObject* civi = SpawnAt(CivisPrefab, point, "Civilian" + std::to_string(++civis));
        if (!civi) continue;
        // The civilian starts walking its point's route at once.
        if (auto* holder = point->GetComponent<MovePointsHolder>())
            if (auto* ai = civi->GetComponent<CiviAi>()) ai->CiviMoveSetup(holder->MovePoints);
        Dress(civi);
    }
    BarrelsSpwanPoints = LevelBarrelsSpwanPoints;
    for (const Ref<GameObject>& p : BarrelsSpwanPoints)
        if (GameObject* point = p.get()) SpawnAt(BarrelsPrefab, point, "Barrel" + std::to_string(++barrels));
    TrapsSpwanPoints = LevelTrapsSpwanPoints;
    int traps = 0;
    for (const Ref<GameObject>& p : TrapsSpwanPoints) {
        // Captives never walk, whatever the point carries.
        GameObject* point = p.get();
        if (!point) continue;
        ++traps;
        Dress(SpawnAt(TrapsPrefab, point, "Trap" + std::to_string(traps)));
    }
    if (GameManager::instance) GameManager::instance->SetTrapCiviCount(traps);
}

}  // namespace ls
