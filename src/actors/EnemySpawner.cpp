#include "actors/EnemySpawner.h"

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/MovePointsHolder.h"
#include "actors/enemies/EnemyAi.h"
#include "mission/BossPortrait.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"

namespace ls {

namespace {

// Spawned figures get numbered names (Enemy1, Enemy2, ...) so scenarios and bug reports can name them.
GameObject* SpawnAt(const Prefab& prefab, GameObject* point, const std::string& name) {
    const Transform& t = point->transform();
    GameObject* g = Engine::Get().Instantiate(prefab, t.position(), t.rotation());
    if (g) g->name = name;
    return g;
}

// Hands the point's route to the new enemy, which starts walking it at once.
void GiveRoute(GameObject* figure, GameObject* point) {
    EnemyAi* ai = figure ? figure->GetComponent<EnemyAi>() : nullptr;
    if (!ai) return;
    if (auto* holder = point->GetComponent<MovePointsHolder>()) ai->EnemyMoveSetup(holder->MovePoints);
}

// Dressed at once so the first frame already shows the look; the enemy's set-up keeps it.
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
        ++count;
        GameObject* enemy = SpawnAt(EnemiesPrefab, point, "Enemy" + std::to_string(count));
        GiveRoute(enemy, point);
        Dress(enemy, false, 0);
    }
    if (GameObject* bossPoint = BossSpwanPoint.get()) {
        BossPresetToUse = LevelBossPresetToUse;
        GameObject* boss = SpawnAt(BossPrefab, bossPoint, "Boss");
        // Before the boss's own set-up, which picks its look from these.
        if (EnemyAi* ai = boss ? boss->GetComponent<EnemyAi>() : nullptr) {
            ai->IsBoss = true;
            ai->BossPresetToUse = BossPresetToUse;
        }
        GiveRoute(boss, bossPoint);
        Dress(boss, true, BossPresetToUse);
        if (GameManager* gm = GameManager::instance.get()) {
            gm->BossSetup(LevelBossSprite);
            // The picture the boss screen shows is drawn from the boss's own looks.
            if (Image* img = gm->AllGameplayUiRefrences.BossShowImage.get())
                if (auto* portrait = img->GetComponent<BossPortrait>())
                    portrait->Portray(LevelBossSprite, BossPresetToUse);
        }
        ++count;
    }
    if (GameManager::instance) GameManager::instance->SetEnemiesCount(count);
}

}  // namespace ls
