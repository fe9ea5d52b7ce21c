#include <gtest/gtest.h>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

GameDataHandler* MakeHandler() {
    auto* h = GameObject::Create("Data")->AddComponent<GameDataHandler>();
    h->ShopDatas.shopItemsData = {{"Characters", 5, 0}, {"Hats", 3, 0}, {"Guns", 6, 0}};
    return h;
}

TEST(GameDataHandlerTest, FirstRunWritesDefaults) {
    HeadlessEngine engine;
    GameDataHandler* h = MakeHandler();
    engine.Step();
    EXPECT_EQ(GameDataHandler::instance.get(), h);
    EXPECT_EQ(PlayerPrefs::GetInt("IniSystemsValues"), 1);
    EXPECT_EQ(h->CurrentGold, 10000);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), 10000);
    EXPECT_EQ(h->CurrentLevelNumber, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("_Level"), 1);
    EXPECT_EQ(h->CurrentBullets, 7);
    for (auto& [list, count] :
         std::vector<std::pair<std::string, int>>{{"Characters", 5}, {"Hats", 3}, {"Guns", 6}}) {
        EXPECT_EQ(h->GetItemDataOf(list, 0), 1) << list;
        for (int i = 1; i < count; ++i) {
            EXPECT_TRUE(PlayerPrefs::HasKey(list + std::to_string(i))) << list << i;
            EXPECT_EQ(h->GetItemDataOf(list, i), 0) << list << i;
        }
        EXPECT_EQ(h->GetSelectedItemDataOf(list), 0);
    }
}

TEST(GameDataHandlerTest, LaterLaunchKeepsStoredValuesEvenAtZeroGold) {
    HeadlessEngine engine;
    PlayerPrefs::SetInt("IniSystemsValues", 1);
    PlayerPrefs::SetInt("Gold_", 0);
    PlayerPrefs::SetInt("_Level", 12);
    PlayerPrefs::SetInt("Bullets_", 9);
    PlayerPrefs::SetInt("Guns_Selected", 2);
    GameDataHandler* h = MakeHandler();
    engine.Step();
    EXPECT_EQ(h->CurrentGold, 0);
    EXPECT_EQ(h->CurrentLevelNumber, 12);
    EXPECT_EQ(h->CurrentBullets, 9);
    EXPECT_EQ(h->ShopDatas.shopItemsData[2].selectedItemColor, 2);
    EXPECT_EQ(h->GetItemDataOf("Guns", 0), 0);  // no defaults written again
}

TEST(GameDataHandlerTest, GoldLevelAndItemOperations) {
    HeadlessEngine engine;
    GameDataHandler* h = MakeHandler();
    engine.Step();
    EXPECT_TRUE(h->CheckAndSubGoldValue(10000));  // the whole balance may be spent
    EXPECT_EQ(h->CurrentGold, 0);
    h->AddGoldValue(499);
    EXPECT_FALSE(h->CheckAndSubGoldValue(500));
    EXPECT_EQ(h->GetGoldValue(), 499);
    h->SubGoldValue(600);  // no lower bound
    EXPECT_EQ(PlayerPrefs::GetInt("Gold_"), -101);

    PlayerPrefs::SetInt("_Level", 57);
    h->CurrentLevelNumber = 57;
    h->GotoNextLevel();
    EXPECT_EQ(h->GetCurrentLevel(), 58);
    EXPECT_EQ(PlayerPrefs::GetInt("_Level"), 58);

    h->SetSelectItemDataOf("Guns", 4);
    EXPECT_EQ(h->GetSelectedItemDataOf("Guns"), 4);
    EXPECT_EQ(h->ShopDatas.shopItemsData[2].selectedItemColor, 4);
    h->SetSelectItemDataOf("Boots", 1);  // not a list of ours: stored, no cache touched
    EXPECT_EQ(h->GetSelectedItemDataOf("Boots"), 1);

    h->AddBulletValue(3);
    EXPECT_EQ(h->GetBulletValue(), 10);
    EXPECT_EQ(h->GetItemDataOf("Guns", 99), 0);
}

}  // namespace
