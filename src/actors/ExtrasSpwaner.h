#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"

namespace ls {

// Turns the layout's civilian, barrel and trap points into figures and reports the number of traps.
class ExtrasSpwaner : public Singleton<ExtrasSpwaner> {
    LS_COMPONENT(ExtrasSpwaner)
public:
    static inline Current<ExtrasSpwaner>& instance = current;

    Prefab CivisPrefab;
    std::vector<Ref<GameObject>> CivisSpwanPoints;
    Prefab BarrelsPrefab;
    std::vector<Ref<GameObject>> BarrelsSpwanPoints;
    Prefab TrapsPrefab;
    std::vector<Ref<GameObject>> TrapsSpwanPoints;

    void SpawnExtras(const std::vector<Ref<GameObject>>& LevelCivisSpwanPoints,
                     const std::vector<Ref<GameObject>>& LevelBarrelsSpwanPoints,
                     const std::vector<Ref<GameObject>>& LevelTrapsSpwanPoints);
};

}  // namespace ls
