#include "actors/EnemySpawner.h"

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

// Hands the point's route to the new figure. The enemy behaviour starts walking it (EnemyMoveSetup).
void GiveRoute(GameObject* figure, GameObject* point) {
    if (!figure) return;
    if (auto* holder = point->GetComponent<MovePointsHolder>())
        figure->AddComponent<SpawnedRoute>()->MovePoints = holder->MovePoints;
}

// The look until the enemy behaviour picks it at its own set-up: the boss's preset, a random one otherwise.
void Dress(GameObject* figure, bool isBoss, int bossPreset) {
    if (!figure) return;
    if (auto* looks = figure->GetComponent<CharacterPresetSelectionScript>()) {
        if (isBoss)
            looks->SetPreset(bossPreset);
        else
            looks->SetRandomPreset();
    }
}

}  // namespace

void EnemySpawner::Awake() { instance.TryRegister(this); }

void EnemySpawner::SpwanEnemiesAndBoss(const std::vector<Ref<GameObject>>& LevelEnemiesSpwanPoints,
                                       Ref<GameObject> LevelBossSpwanPoint, int LevelBossPresetToUse,
                                       const std::string& LevelBossSprite) {
    EnemiesSpwanPoints = LevelEnemiesSpwanPoints;
    BossSpwanPoint = LevelBossSpwanPoint;
    int count = 0;
    for (const Ref<GameObject>& p : EnemiesSpwanPoints) {
        // A point gone from the scene spawns nothing and is not counted, or the mission could never end.
        GameObject* point = p.get();
        if (!point) continue;
        GameObject* enemy = SpawnAt(EnemiesPrefab, point);
        ++count;
        GiveRoute(enemy, point);
        Dress(enemy, false, 0);
    }
    if (GameObject* bossPoint = BossSpwanPoint.get()) {
        BossPresetToUse = LevelBossPresetToUse;
        GameObject* boss = SpawnAt(BossPrefab, bossPoint);
        GiveRoute(boss, bossPoint);
        Dress(boss, true, BossPresetToUse);
        if (GameManager::instance) GameManager::instance->BossSetup(LevelBossSprite);
        ++count;
    }
    if (GameManager::instance) GameManager::instance->SetEnemiesCount(count);
}

}  // namespace ls
