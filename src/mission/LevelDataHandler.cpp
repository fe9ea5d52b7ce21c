/*
 * Chooses which of the map's layouts to play, switches it on and then adds the controller scene on
 * top. The index comes from TestingIndex in testing mode, otherwise from the mission held by
 * MissionDataHandler, and stays 0 when neither is available.
 */
#include "mission/LevelDataHandler.h"

#include <nlohmann/json.hpp>

#include "mission/LevelDataSet.h"
#include "mission/MissionDataHandler.h"
#include "mission/MissionTypes.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace ls {

void LevelDataHandler::Start() {
    if (GameObject* area = myLevelArea.get()) area->SetActive(true);
    int index = 0;
    if (IsTestingMode) {
        index = TestingIndex;
    } else if (MissionDataHandler::instance) {
        index = MissionDataHandler::instance->CurrentMissionSet.LevelMissionNumberIs;
    } else {
        Debug::LogError("<color=red>No mission chosen, showing the first layout</color>");
    }
    // Stops before the controller scene is loaded, since there is no layout to play in.
    if (MissionDatas.empty()) {
        Debug::LogError("<color=red>This map has no layouts</color>");
        return;
    }
    // Index 4 in a map with four layouts is already outside, as the last one is 3.
    if (index < 0 || static_cast<size_t>(index) >= MissionDatas.size()) {
        Debug::LogError("<color=red>Layout " + std::to_string(index) + " is outside the map's " +
                        std::to_string(MissionDatas.size()) + " layouts, showing the first</color>");
        index = 0;
    }
    CurrentMissionNumber = index;
    CurrentMissionData = MissionDatas[static_cast<size_t>(index)];
    if (LevelDataSet* set = CurrentMissionData.get()) set->gameObject()->SetActive(true);
    // Additive loading keeps the map in place. It comes last so that CurrentMissionData is already
    // set when the controller scene is requested.
    Engine::Get().LoadScene(static_cast<int>(SceneNames::Controller), LoadSceneMode::Additive);
}

void LevelDataHandler::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CurrentMissionNumber"] = CurrentMissionNumber;
    out["IsTestingMode"] = IsTestingMode;
    out["TestingIndex"] = TestingIndex;
    out["layouts"] = MissionDatas.size();
}

}  // namespace ls
