#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instance.h"
#include "platform/core/Prefab.h"

namespace ls {

// Turns the layout's enemy points and boss point into enemies and reports their count.
class EnemySpawner : public Component {
    LS_COMPONENT(EnemySpawner)
public:
    static inline Current<EnemySpawner> instance;

    Prefab EnemiesPrefab;
    std::vector<Ref<GameObject>> EnemiesSpwanPoints;
    Prefab BossPrefab;
    Ref<GameObject> BossSpwanPoint;
    int BossPresetToUse = -1;

    void Awake() override;
    void SpwanEnemiesAndBoss(const std::vector<Ref<GameObject>>& LevelEnemiesSpwanPoints,
                             Ref<GameObject> LevelBossSpwanPoint, int LevelBossPresetToUse,
                             const std::string& LevelBossSprite);
};

}  // namespace ls
