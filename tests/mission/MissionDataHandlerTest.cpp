/*
 * Runs the mission handler in a headless engine and checks which mission a level number selects
 * and which map is then loaded. The fixture puts both handlers on one object, fills the two
 * mission lists by hand and registers two map scenes whose callbacks only record their number.
 * Each test first writes the level into the data handler, then asks the mission handler for the
 * choice alone or for the choice and its load. A requested load is followed by ApplyPendingLoads
 * before its result is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "mission/MissionDataHandler.h"
#include "mission/MissionTypes.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

// 20 authored missions "A0".."A19" and 5 repeating "R0".."R4"; authored 2 and repeating 1 are in Town.
struct MissionChoiceTest : ::testing::Test {
    // Declared first, so the engine exists before SetUp creates any object and is destroyed after
    // the other members. The raw pointers below own nothing.
    HeadlessEngine engine;
    GameDataHandler* data = nullptr;
    MissionDataHandler* missions = nullptr;
    // Stays -1 until a map callback runs, so a test can tell "no map loaded" from scene 3 or 4.
    int loadedMap = -1;

    void SetUp() override {
        GameObject* kept = GameObject::Create("GameSystems");
        data = kept->AddComponent<GameDataHandler>();
        missions = kept->AddComponent<MissionDataHandler>();
        for (int i = 0; i < 20; ++i)
            missions->AllMissionsSet.push_back({"A" + std::to_string(i),
                                                i == 2 ? MissionLevelTypes::Town : MissionLevelTypes::River,
                                                i % 7});
        // The last value is 10 to 14 here and 0 to 6 in the authored list, so a mission number
        // taken from the wrong list cannot match by chance.
        for (int i = 0; i < 5; ++i)
            missions->AllRepatingMissionsSet.push_back(
                {"R" + std::to_string(i), i == 1 ? MissionLevelTypes::Town : MissionLevelTypes::River,
                 10 + i});
        engine.RegisterScene(3, "MapRiver", [this] { loadedMap = 3; });
        engine.RegisterScene(4, "MapTown", [this] { loadedMap = 4; });
    }
    void PlayLevel(int level) {
        // SetCurrentLevel takes no argument, so the level has to be stored before the call.
        data->CurrentLevelNumber = level;
        missions->SetCurrentLevel();
    }
};

// `index` counts within the list that `repeating` names: level 20 is index 19 of the authored
// list, while level 21 is index 1 of the repeating one (21 % 5).
struct LevelCase {
    int level;
    const char* mission;
    int index;
    bool repeating;
    bool tutorial;
};

class LevelChoiceTest : public MissionChoiceTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelChoiceTest, LevelNumberPicksItsMission) {
    const LevelCase c = GetParam();
    PlayLevel(c.level);
    EXPECT_EQ(missions->CurrentMissionSet.MissionName, c.mission);
    EXPECT_EQ(missions->CurrentMissionIs, c.index);
    EXPECT_EQ(missions->IsRepeatingMission, c.repeating);
    EXPECT_EQ(missions->IsTutorial, c.tutorial);
    EXPECT_EQ(missions->GetCurrentLevelMissionNumber(), missions->CurrentMissionSet.LevelMissionNumberIs);
}

// Past the authored list the repeating element is L modulo the count, L itself and not L - 1.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelChoiceTest,
    ::testing::Values(LevelCase{1, "A0", 0, false, true}, LevelCase{2, "A1", 1, false, false},
                      LevelCase{3, "A2", 2, false, false}, LevelCase{20, "A19", 19, false, false},
                      LevelCase{21, "R1", 1, true, false}, LevelCase{24, "R4", 4, true, false},
                      LevelCase{25, "R0", 0, true, false}, LevelCase{26, "R1", 1, true, false},
                      LevelCase{58, "R3", 3, true, false}));

// Level 0 would give index -1 by the rule level - 1; the choice must stop at index 0 and still
// count as the tutorial.
TEST_F(MissionChoiceTest, ALevelBelowOnePlaysTheFirstMission) {
    PlayLevel(0);
    EXPECT_EQ(missions->CurrentMissionSet.MissionName, "A0");
    EXPECT_EQ(missions->CurrentMissionIs, 0);
    EXPECT_TRUE(missions->IsTutorial);
}

TEST_F(MissionChoiceTest, ActivateLevelLoadsTheMissionsMapAlone) {
    // The menu leaves an object behind so that its absence later proves the map replaced the menu
    // and was not added to it.
    engine.RegisterScene(1, "MainMenu", [] { GameObject::Create("MenuThing"); });
    engine.LoadScene(1);
    engine.ApplyPendingLoads();
    ASSERT_NE(GameObject::Find("MenuThing"), nullptr);

    data->CurrentLevelNumber = 3;  // A2 is in Town
    missions->ActivateLevel();
    engine.ApplyPendingLoads();
    EXPECT_EQ(loadedMap, 4);
    EXPECT_EQ(engine.LoadedScenes(), std::vector<int>{4});
    EXPECT_EQ(GameObject::Find("MenuThing"), nullptr);
    // The handler survives the load, and so does its choice.
    EXPECT_EQ(MissionDataHandler::instance.get(), missions);
    EXPECT_EQ(missions->CurrentMissionSet.MissionName, "A2");

    // Level 4 is A3, a River mission, so this also covers going from one map straight to another.
    data->CurrentLevelNumber = 4;
    missions->ActivateLevel();
    engine.ApplyPendingLoads();
    EXPECT_EQ(loadedMap, 3);
    data->CurrentLevelNumber = 21;  // R1 is in Town
    missions->ActivateLevel();
    engine.ApplyPendingLoads();
    EXPECT_EQ(loadedMap, 4);
}

TEST_F(MissionChoiceTest, AnUnknownMapLoadsNothing) {
    // With this value in A0, level 1 leads to a map that has no scene, and loadedMap must keep its
    // initial -1.
    missions->AllMissionsSet[0].LevelIs = static_cast<MissionLevelTypes>(7);
    data->CurrentLevelNumber = 1;
    missions->ActivateLevel();
    engine.ApplyPendingLoads();
    EXPECT_EQ(loadedMap, -1);
    EXPECT_TRUE(engine.LoadedScenes().empty());
}

TEST_F(MissionChoiceTest, OnlyTheFirstHandlerRegisters) {
    EXPECT_EQ(MissionDataHandler::instance.get(), missions);
    auto* other = GameObject::Create("Other")->AddComponent<MissionDataHandler>();
    EXPECT_EQ(MissionDataHandler::instance.get(), missions);
    engine.RegisterScene(1, "MainMenu", [] {});
    engine.LoadScene(1);
    engine.ApplyPendingLoads();
    EXPECT_TRUE(other->IsAlive());  // every handler is kept across loads
}

TEST_F(MissionChoiceTest, EmptyRepeatingListKeepsTheLastChoice) {
    missions->AllRepatingMissionsSet.clear();
    PlayLevel(5);
    Debug::ClearHistory();
    // Level 30 lies past the 20 authored missions, and a modulo by the empty list's size would
    // divide by zero. The choice made for level 5, A4, has to remain. The history was cleared just
    // before, so the message can only come from this call.
    PlayLevel(30);
    EXPECT_EQ(missions->CurrentMissionSet.MissionName, "A4");
    EXPECT_TRUE(Debug::HistoryContains("No repeating missions"));
}

}  // namespace
