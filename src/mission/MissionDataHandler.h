/*
 * Holds the authored and repeating mission lists and a copy of the mission in play.
 * AddMissionDataHandler fills the lists from the loaded content, and readers such as
 * MissionNameLabel reach CurrentMissionSet through `instance`.
 */
#pragma once
#include <string>
#include <vector>

#include "mission/MissionTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

struct MissionDataSets {
    std::string MissionName;
    MissionLevelTypes LevelIs = MissionLevelTypes::River;
    // Index into the layouts of the map in LevelIs; LoadMissions refuses a number outside that
    // map's list.
    int LevelMissionNumberIs = 0;
};

// Turns the stored level number into a mission record and loads its map. Kept across scene loads.
class MissionDataHandler : public Singleton<MissionDataHandler> {
    LS_COMPONENT(MissionDataHandler)
public:
    // A reference to the singleton's own `current`, so both names show the same object at any
    // time.
    static inline Current<MissionDataHandler>& instance = current;

    std::vector<MissionDataSets> AllMissionsSet;
    std::vector<MissionDataSets> AllRepatingMissionsSet;
    int CurrentMissionIs = -1;
    MissionDataSets CurrentMissionSet;
    bool IsRepeatingMission = false;
    bool IsTutorial = false;

    void Awake() override;
    void ActivateLevel();
    void SetCurrentLevel();
    int GetCurrentLevelMissionNumber() const { return CurrentMissionSet.LevelMissionNumberIs; }
    void DumpState(nlohmann::json& out) const override;
};

}  // namespace ls
