/*
 * Checks how a GameDataHandler loads gold, level, bullets and shop selections from PlayerPrefs and
 * how its operations change them. Each test starts a headless engine, builds the handler and steps
 * one frame before using it. Tests that play a later launch store IniSystemsValues and their own
 * values before that step, since without the flag the handler writes its defaults. A parameterised
 * suite then runs single operations at the ends of the int range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "progress/GameDataHandler.h"

using namespace ls;

namespace {

// The lists have to be in place before the caller's first engine step, which writes the item
// defaults and loads the selections from them. Their order matters too: tests read the cached
// selection of Guns as entry 2.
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
        // Item 0 starts owned, the rest not. A missing key also reads as 0, so HasKey is what
        // proves that the zeros were written.
        EXPECT_EQ(h->GetItemDataOf(list, 0), 1) << list;
        for (int i = 1; i < count; ++i) {
            EXPECT_TRUE(PlayerPrefs::HasKey(list + std::to_string(i))) << list << i;
            EXPECT_EQ(h->GetItemDataOf(list, i), 0) << list << i;
        }
        EXPECT_EQ(h->GetSelectedItemDataOf(list), 0);
    }
}

// Zero is a valid stored balance, so the flag and not an empty purse decides what a first run is:
// 0 must not turn into 10000.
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

    // Store and field move to 57 together, so they agree before the step to 58.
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
    // Guns has six items, so nothing was written for index 99 and it reads as not owned.
    EXPECT_EQ(h->GetItemDataOf("Guns", 99), 0);
}

// One stored entry, one operation on it and the value it must end at. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct SaturationCase {
    const char* name;
    const char* key;
    int stored;
    std::function<void(GameDataHandler*)> operation;
    int expected;
};

class SaturationTest : public ::testing::TestWithParam<SaturationCase> {};

// Stored values at the ends of the range stay there: a wrapped balance or level number would hand the
// player a negative purse or the tutorial.
TEST_P(SaturationTest, StopsAtTheEndOfTheRange) {
    const SaturationCase& c = GetParam();
    HeadlessEngine engine;
    // Without the flag the first-run defaults would replace the stored value.
    PlayerPrefs::SetInt("IniSystemsValues", 1);
    PlayerPrefs::SetInt(c.key, c.stored);
    GameDataHandler* h = MakeHandler();
    engine.Step();
    c.operation(h);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.expected);
    EXPECT_EQ(h->GetGoldValue(), PlayerPrefs::GetInt("Gold_"));
    EXPECT_EQ(h->CurrentLevelNumber, PlayerPrefs::GetInt("_Level"));
    EXPECT_EQ(h->CurrentBullets, PlayerPrefs::GetInt("Bullets_"));
}

// INT_MAX - 50 + 100 would overshoot by 50 and INT_MIN + 10 - 100 would undershoot by 90, so both
// must land on the limit. The CheckAndSubGoldValue cases also check the returned answer inside
// their lambda.
INSTANTIATE_TEST_SUITE_P(
    Progress, SaturationTest,
    ::testing::Values(
        SaturationCase{"PaidWinAtTheTop", "Gold_", INT_MAX, [](GameDataHandler* h) { h->AddGoldValue(100); },
                       INT_MAX},
        SaturationCase{"PaidWinNearTheTop", "Gold_", INT_MAX - 50,
                       [](GameDataHandler* h) { h->AddGoldValue(100); }, INT_MAX},
        SaturationCase{"SpendingAtTheBottom", "Gold_", INT_MIN + 10,
                       [](GameDataHandler* h) { h->SubGoldValue(100); }, INT_MIN},
        SaturationCase{"NegativeGiftAtTheBottom", "Gold_", INT_MIN,
                       [](GameDataHandler* h) { h->AddGoldValue(-1); }, INT_MIN},
        // INT_MIN - INT_MAX wraps to 1, which would have passed as "affordable".
        SaturationCase{"PriceBeyondADeepDebt", "Gold_", INT_MIN,
                       [](GameDataHandler* h) { EXPECT_FALSE(h->CheckAndSubGoldValue(INT_MAX)); }, INT_MIN},
        SaturationCase{"NegativePriceAtTheTop", "Gold_", INT_MAX,
                       [](GameDataHandler* h) { EXPECT_TRUE(h->CheckAndSubGoldValue(-5)); }, INT_MAX},
        SaturationCase{"WinAtTheLastLevelNumber", "_Level", INT_MAX,
                       [](GameDataHandler* h) { h->GotoNextLevel(); }, INT_MAX},
        SaturationCase{"BulletsAtTheTop", "Bullets_", INT_MAX - 1,
                       [](GameDataHandler* h) { h->AddBulletValue(3); }, INT_MAX}),
    [](const ::testing::TestParamInfo<SaturationCase>& info) { return std::string(info.param.name); });

}  // namespace
