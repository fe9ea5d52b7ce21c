/*
 * Prepares a player rig through SetupController and StartUpGamePlay and checks what each leaves
 * behind. The fixture builds a layout with a start position, hands it to a disabled level handler
 * and keeps a pointer to the rig's preset script. Tests then vary the stored selections, the
 * testing flag or the spawners in the scene, call one set-up method and read the results from the
 * rig's own objects. The layout and any spawners must be in place before SetupController runs,
 * since it reads them during the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actors/CharacterPresetSelectionScript.h"
#include "actors/EnemySpawner.h"
#include "actors/ExtrasSpwaner.h"
#include "mission/LevelDataHandler.h"
#include "mission/LevelDataSet.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "player/PlayerRigFixture.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

// The rig with a level layout to stand in and stored shop selections to wear.
struct ControllerSetup : PlayerRigFixture {
    LevelDataHandler* level = nullptr;
    LevelDataSet* layout = nullptr;
    GameObject* start = nullptr;
    CharacterPresetSelectionScript* looks = nullptr;

    void SetUp() override {
        PlayerRigFixture::SetUp();
        GameObject* area = GameObject::Create("Layout");
        layout = area->AddComponent<LevelDataSet>();
        start = GameObject::Create("PlayerStartPosition", &area->transform());
        // An off-origin place and a turned heading, so a player left at the default pose fails the
        // placement checks.
        start->transform().SetLocalPosition({12, 3, -40});
        start->transform().SetLocalRotation(Quat::Euler(0, 120, 0));
        layout->PlayerStartPosition = start;
        level = GameObject::Create("LevelDataHandler")->AddComponent<LevelDataHandler>();
        level->SetEnabled(false);  // it would show a layout and add the controller scene
        level->CurrentMissionData = layout;
        GameObject::Create("GameDataHandler")->AddComponent<GameDataHandler>()->SetEnabled(false);
        looks = parts.preset.get();
        ASSERT_TRUE(looks);
    }
    // The last item of each list, so the stored choice differs from the first one wherever it can.
    int Last(size_t n) const { return std::max(0, static_cast<int>(n) - 1); }
};

TEST_F(ControllerSetup, DressesPlacesAndFillsHealth) {
    // Last gives the highest valid index, so a list of four yields 3, and an empty list yields 0
    // rather than -1.
    const int skin = Last(looks->AllPresets.size()), hat = Last(looks->AllHats.size()),
              gun = Last(firing->AllWeapons.size());
    // With a single gun both cases below would expect index 0 and could not tell a stored choice
    // from the default.
    ASSERT_GT(gun, 0) << "the shop has more than one gun";
    PlayerPrefs::SetInt("Characters_Selected", skin);
    PlayerPrefs::SetInt("Hats_Selected", hat);
    PlayerPrefs::SetInt("Guns_Selected", gun);
    struct Case {
        bool testing;
        int preset, hat, gun;
    };
    // The second case leaves the stored selections untouched but expects item 0 everywhere, so
    // testing mode has to override them.
    for (const Case& c : {Case{false, skin, hat, gun}, Case{true, 0, 0, 0}}) {
        Debug::ClearHistory();
        level->IsTestingMode = c.testing;
        // Hiding the body and dropping health to 3 before each pass keeps the second one from
        // succeeding on what the first left behind.
        cm->PlayerGfxBase->SetActive(false);
        cm->SetHealth(3, false);
        cm->SetupController();
        EXPECT_EQ(Debug::HistoryContains("Level Testing Mode Is Active, Controller Manager"), c.testing);
        EXPECT_EQ(looks->PresetInUseIndex, c.preset) << c.testing;
        EXPECT_EQ(looks->HatInUseIndex, c.hat) << c.testing;
        EXPECT_EQ(looks->GunInUseIndex, c.gun) << c.testing;
        // The worn gun and the firing manager's gun are held in separate objects, so both indices
        // are compared with the same expected value.
        EXPECT_EQ(firing->SelectedWeaponIndex, c.gun) << "the gun worn is the gun fired";
        EXPECT_TRUE(cm->PlayerGfxBase->activeSelf());
        EXPECT_FLOAT_EQ(cm->CurrentHealth, cm->MaxHealth);
        EXPECT_FLOAT_EQ(cm->HealthFill->fillAmount, 1.0f);
        const Transform& post = cm->PlayerGfxBase->transform();
        EXPECT_LT(Vec::Distance(post.position(), start->transform().position()), 1e-4f);
        EXPECT_LT(Quat::Angle(post.rotation(), start->transform().rotation()), 0.05f);
    }
}

TEST_F(ControllerSetup, SpawnersGetTheLayoutsPoints) {
    GameObject::Create("EnemySpawner")->AddComponent<EnemySpawner>();
    GameObject::Create("ExtrasSpwaner")->AddComponent<ExtrasSpwaner>();
    for (int i = 0; i < 3; ++i)
        layout->EnemySpwanPoints.push_back(GameObject::Create("E" + std::to_string(i)));
    layout->TrapSpwanPoints.push_back(GameObject::Create("T0"));
    // The three enemy points and one trap point filled in above become the game manager's
    // remaining counts, 3 and 1.
    cm->SetupController();
    EXPECT_EQ(gm->TotalEnemiesLeft, 3);
    EXPECT_EQ(gm->TotalTrapCivisLeft, 1);
}

TEST_F(ControllerSetup, MissingSpawnersAreReportedAndTheSetUpGoesOn) {
    cm->SetupController();
    EXPECT_TRUE(Debug::HistoryContains("<color=red>No EnemySpawner"));
    EXPECT_TRUE(Debug::HistoryContains("<color=red>No ExtrasSpwaner"));
    // The shown body and the selected weapon prove that the set-up carried on past both reports.
    EXPECT_TRUE(cm->PlayerGfxBase->activeSelf());
    EXPECT_EQ(firing->SelectedWeaponIndex, 0);
}

TEST_F(ControllerSetup, StartUpGamePlayTurnsTheInputOn) {
    // The input has to start switched off, or the check after the call would prove nothing.
    EXPECT_FALSE(input->gameObject()->activeSelf());
    cm->StartUpGamePlay();
    EXPECT_TRUE(input->gameObject()->activeSelf());
    EXPECT_EQ(InputControlManager::instance.get(), input);
}

}  // namespace
