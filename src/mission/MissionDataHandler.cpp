/*
 * Turns the stored level number into a mission and loads the map it belongs to. Authored missions
 * are played in order first, then the repeating list is cycled. The chosen mission stays in
 * CurrentMissionSet, where the map's LevelDataHandler reads its layout number.
 */
#include "mission/MissionDataHandler.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "progress/GameDataHandler.h"

namespace ls {

void MissionDataHandler::Awake() {
    // The choice made before a map loads has to survive the scene change.
    DontDestroyOnLoad(gameObject());
}

void MissionDataHandler::SetCurrentLevel() {
    int L = 1;
    if (GameDataHandler::instance)
        L = GameDataHandler::instance->CurrentLevelNumber;
    else
        Debug::LogError("<color=red>No game data, playing level 1</color>");
    const int authored = static_cast<int>(AllMissionsSet.size());
    if (L - 1 < authored && authored > 0) {
        // A level number below 1 (never stored by the game) plays the first mission rather than reading
        // before the list.
        CurrentMissionIs = L - 1 < 0 ? 0 : L - 1;
        IsRepeatingMission = false;
        CurrentMissionSet = AllMissionsSet[static_cast<size_t>(CurrentMissionIs)];
        // True for level 1 and anything below it, which also plays the first mission.
        IsTutorial = L - 1 <= 0;
        return;
    }
    // Returning here leaves the previously chosen mission and flags as they were.
    if (AllRepatingMissionsSet.empty()) {
        Debug::LogError("<color=red>No repeating missions to play past the authored ones</color>");
        return;
    }
    IsRepeatingMission = true;
    IsTutorial = false;
    const int count = static_cast<int>(AllRepatingMissionsSet.size());
    // The level number itself is wrapped, not its distance past the authored missions: level 10
    // with four entries gives index 2. Adding count before the second remainder keeps a negative
    // level in range, so -1 gives 3.
    CurrentMissionIs = ((L % count) + count) % count;
    CurrentMissionSet = AllRepatingMissionsSet[static_cast<size_t>(CurrentMissionIs)];
}

// Selects again on every call, so a level number changed since the last mission is picked up
// before the map is chosen.
void MissionDataHandler::ActivateLevel() {
    SetCurrentLevel();
    switch (CurrentMissionSet.LevelIs) {
        case MissionLevelTypes::Town:
            Engine::Get().LoadScene(static_cast<int>(SceneNames::MapTown));
            break;
        case MissionLevelTypes::River:
            Engine::Get().LoadScene(static_cast<int>(SceneNames::MapRiver));
            break;
    }
}

void MissionDataHandler::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["CurrentMissionIs"] = CurrentMissionIs;
    out["MissionName"] = CurrentMissionSet.MissionName;
    out["LevelIs"] = static_cast<int32_t>(CurrentMissionSet.LevelIs);
    out["LevelMissionNumberIs"] = CurrentMissionSet.LevelMissionNumberIs;
    out["IsRepeatingMission"] = IsRepeatingMission;
    out["IsTutorial"] = IsTutorial;
    out["missions"] = AllMissionsSet.size();
    out["repeating"] = AllRepatingMissionsSet.size();
}

}  // namespace ls
