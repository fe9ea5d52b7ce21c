#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"

namespace ls {

// Turns the layout's enemy points and boss point into enemies and reports their count.
class EnemySpawner : public Singleton<EnemySpawner> {
    LS_COMPONENT(EnemySpawner)
public:
    static inline Current<EnemySpawner>& instance = current;

    Prefab EnemiesPrefab;
    std::vector<Ref<GameObject>> EnemiesSpwanPoints;
    Prefab BossPrefab;
    Ref<GameObject> BossSpwanPoint;
    int BossPresetToUse = -1;

    void SpwanEnemiesAndBoss(const std::vector<Ref<GameObject>>& LevelEnemiesSpwanPoints,
                             Ref<GameObject> LevelBossSpwanPoint, int LevelBossPresetToUse,
                             const std::string& LevelBossSprite);
};

}  // namespace ls
