#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Singleton.h"

namespace ls {

class LevelDataSet;

// The map scene's level area and layouts; shows the chosen layout and adds the controller scene.
class LevelDataHandler : public Singleton<LevelDataHandler> {
    LS_COMPONENT(LevelDataHandler)
public:
    static inline Current<LevelDataHandler>& instance = current;

    Ref<GameObject> myLevelArea;
    std::vector<Ref<LevelDataSet>> MissionDatas;
    int CurrentMissionNumber = 0;
    Ref<LevelDataSet> CurrentMissionData;
    bool IsTestingMode = false;
    int TestingIndex = 0;

    void Start() override;
    LevelDataSet* GetCurrentMissionData() const { return CurrentMissionData.get(); }
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
