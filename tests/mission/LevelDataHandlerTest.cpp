/*
 * Checks that starting a level loads the right map and shows exactly one of its layouts, with the
 * points its author placed. The tests use the shipped content and either go through the mission
 * handler or load a map scene directly in testing mode. The steps matter: applying the load builds
 * the map with everything hidden, the first frame starts its handler and shows the layout, and the
 * next adds the controller scene.
 */
#include <gtest/gtest.h>

#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "mission/MissionDataHandler.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

// The shipped maps, with an empty stand-in for the controller scene.
struct LevelActivationTest : ::testing::Test {
    HeadlessEngine engine;
    int controllerLoads = 0;

    void SetUp() override {
        // The content path has to be set before InstallContent, which loads the maps from it.
        Application::SetContentPath(LONGSHOT_CONTENT_DIR);
        InstallContent(engine);
        engine.RegisterScene(2, "Controller", [this] { ++controllerLoads; });
        // Testing mode is set through a free function and is not tied to this engine, so it is
        // cleared before and after each test to keep it from leaking into the next.
        SetTestingMode(false, 0);
    }
    void TearDown() override { SetTestingMode(false, 0); }

    // The layout objects of the loaded map that are shown.
    std::vector<int> ShownLayouts() const {
        std::vector<int> shown;
        // Needs a loaded map: the handler is used without a null check.
        LevelDataHandler* h = LevelDataHandler::instance.get();
        // activeInHierarchy is asked, so a layout that is switched on inside a hidden level area
        // does not count as shown.
        for (size_t i = 0; i < h->MissionDatas.size(); ++i)
            if (h->MissionDatas[i]->gameObject()->activeInHierarchy()) shown.push_back(static_cast<int>(i));
        return shown;
    }
};

TEST_F(LevelActivationTest, ATownMissionLoadsTownAndShowsItsLayout) {
    GameObject* kept = GameObject::Create("GameSystems");
    auto* data = kept->AddComponent<GameDataHandler>();
    AddMissionDataHandler(kept);
    MissionDataHandler* missions = MissionDataHandler::instance.get();
    ASSERT_NE(missions, nullptr);
    // The first authored Town mission whose layout is not the first.
    int level = -1;
    for (size_t i = 0; i < missions->AllMissionsSet.size(); ++i)
        if (missions->AllMissionsSet[i].LevelIs == MissionLevelTypes::Town &&
            missions->AllMissionsSet[i].LevelMissionNumberIs > 0) {
            // Level numbers start at 1 and list positions at 0, so position 4 is level 5. The
            // subtraction below turns it back.
            level = static_cast<int>(i) + 1;
            break;
        }
    // Stops here when no such mission was found, before -1 is used to form an index.
    ASSERT_GT(level, 0);
    const int layout = missions->AllMissionsSet[static_cast<size_t>(level - 1)].LevelMissionNumberIs;
    // Has to be set before ActivateLevel, which chooses map and layout by it.
    data->CurrentLevelNumber = level;

    missions->ActivateLevel();
    engine.Step();  // the map is built; its handler starts
    ASSERT_TRUE(LevelDataHandler::instance);
    LevelDataHandler* h = LevelDataHandler::instance.get();
    EXPECT_EQ(engine.ActiveScene(), 4);
    EXPECT_TRUE(h->myLevelArea->activeSelf());
    EXPECT_EQ(h->CurrentMissionNumber, layout);
    EXPECT_EQ(h->GetCurrentMissionData(), h->MissionDatas[static_cast<size_t>(layout)].get());
    EXPECT_EQ(ShownLayouts(), std::vector<int>{layout});
    EXPECT_FALSE(h->IsTestingMode);

    engine.Step();  // the controller scene is added on top
    EXPECT_EQ(controllerLoads, 1);
    // The order shows that the controller came second and did not replace the map.
    EXPECT_EQ(engine.LoadedScenes(), (std::vector<int>{4, 2}));
}

TEST_F(LevelActivationTest, BeforeItStartsEverythingIsHidden) {
    engine.LoadScene(3);
    // Builds the scene without running a frame, so the handler exists but has not started yet.
    engine.ApplyPendingLoads();
    LevelDataHandler* h = LevelDataHandler::instance.get();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->myLevelArea->activeSelf());
    EXPECT_TRUE(ShownLayouts().empty());
    EXPECT_EQ(h->MissionDatas.size(), LoadedContent().river.layouts.size());
}

TEST_F(LevelActivationTest, TestingModeShowsTheChosenLayoutWithoutAMission) {
    // Without a mission handler the layout can only come from the testing index.
    ASSERT_FALSE(MissionDataHandler::instance);
    SetTestingMode(true, 3);
    engine.LoadScene(3);
    engine.Step();
    LevelDataHandler* h = LevelDataHandler::instance.get();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->IsTestingMode);
    EXPECT_EQ(h->TestingIndex, 3);
    EXPECT_EQ(h->CurrentMissionNumber, 3);
    EXPECT_EQ(ShownLayouts(), std::vector<int>{3});
    engine.Step();
    EXPECT_EQ(controllerLoads, 1);
}

TEST_F(LevelActivationTest, TestingModeWinsOverTheStoredLevel) {
    GameObject* kept = GameObject::Create("GameSystems");
    // Level 1 would show layout 0, so seeing layout 5 proves that the testing index took
    // precedence.
    kept->AddComponent<GameDataHandler>()->CurrentLevelNumber = 1;  // River layout 0
    AddMissionDataHandler(kept);
    SetTestingMode(true, 5);
    MissionDataHandler::instance->ActivateLevel();
    engine.Step();
    EXPECT_EQ(LevelDataHandler::instance->CurrentMissionNumber, 5);
    EXPECT_EQ(ShownLayouts(), std::vector<int>{5});
}

TEST_F(LevelActivationTest, ALayoutIndexOutsideTheMapShowsTheFirstAndSaysSo) {
    // An index past the end falls back to layout 0, not to the last one, and leaves a message in
    // the log. The history is cleared first so that only this load can have written it.
    SetTestingMode(true, 99);
    Debug::ClearHistory();
    engine.LoadScene(4);
    engine.Step();
    EXPECT_EQ(LevelDataHandler::instance->CurrentMissionNumber, 0);
    EXPECT_EQ(ShownLayouts(), std::vector<int>{0});
    EXPECT_TRUE(Debug::HistoryContains("Layout 99 is outside the map's"));
}

TEST_F(LevelActivationTest, TheLayoutCarriesItsAuthoredPoints) {
    const LayoutData& authored = LoadedContent().river.layouts[3];
    SetTestingMode(true, 3);
    engine.LoadScene(3);
    engine.Step();
    LevelDataSet* set = LevelDataHandler::instance->GetCurrentMissionData();
    ASSERT_NE(set, nullptr);
    // Compared exactly, because authored positions must reach the scene unchanged.
    EXPECT_EQ(set->PlayerStartPosition->transform().position(), authored.player.position);
    ASSERT_EQ(set->EnemySpwanPoints.size(), authored.enemies.size());
    for (size_t i = 0; i < authored.enemies.size(); ++i)
        EXPECT_EQ(set->EnemySpwanPoints[i]->transform().position(), authored.enemies[i].at.position);
    EXPECT_EQ(set->BarrelSpwanPoints.size(), authored.barrels.size());
    EXPECT_EQ(set->CivilianSpwanPoints.size(), authored.civilians.size());
    EXPECT_EQ(set->TrapSpwanPoints.size(), authored.traps.size());
    // Boss and flying box are optional in the authored data, so only their presence is compared,
    // which holds for layouts with and without them.
    EXPECT_EQ(static_cast<bool>(set->BossSpwanPoints), authored.boss.has_value());
    EXPECT_EQ(set->HasFlyingBox(), authored.flyingBox.has_value());
}

}  // namespace
