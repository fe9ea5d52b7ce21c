/*
 * Tests the prize pop-up alone in a headless engine, with no mission and no ads. A helper writes
 * stored progress, builds the data handler and an inactive pop-up with short prize lists, and
 * leaves the showing to the test, so lists and random seed can be changed first. The tests cover
 * which prize is drawn from the sequence or the fallbacks, after which levels the pop-up is due,
 * and what each prize type says and grants.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "platform/app/HeadlessEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"
#include "progress/WinScreenRewardsScript.h"

using namespace ls;

namespace {

using T = WinScreenRewardsType;

// The last value is the coin amount, which an item leaves at 0; Coins does the reverse and leaves
// the id at 0.
WinScreenRewardsItemsData Item(T type, int id) {
    return {"item", type, "sprite", id, 0};
}
WinScreenRewardsItemsData Coins(int amount) {
    return {"coins", T::Coins, "coins", 0, amount};
}

// The pop-up on its own, over stored progress at `level`, shown once.
struct PopUp {
    // Declared first, so the engine exists before the constructor body touches settings or
    // objects, and outlives the other members.
    HeadlessEngine engine;
    GameDataHandler* data = nullptr;
    WinScreenRewardsScript* prizes = nullptr;

    PopUp(int level, std::optional<int> storedIndex, const std::vector<std::pair<std::string, int>>& owned) {
        PlayerPrefs::SetInt("IniSystemsValues", 1);
        PlayerPrefs::SetInt("_Level", level);
        // Without a value the key is left unwritten, as for a player who has not seen the pop-up
        // yet.
        if (storedIndex) PlayerPrefs::SetInt(WinScreenRewardsScript::RewardsListValueString, *storedIndex);
        for (auto& [list, id] : owned) PlayerPrefs::SetInt(list + std::to_string(id), 1);
        data = GameObject::Create("Data")->AddComponent<GameDataHandler>();
        data->ShopDatas.shopItemsData = {{"Characters", 4, 0}, {"Hats", 4, 0}, {"Guns", 4, 0}};
        engine.Step();
        GameObject* g = GameObject::Create("PopUp");
        // Kept inactive until Show, so the prize is not drawn while the test is still arranging
        // things.
        g->SetActive(false);
        prizes = g->AddComponent<WinScreenRewardsScript>();
        prizes->RewardsPopUp = g;
        prizes->RewardsToShowText = GameObject::Create("Text", &g->transform())->AddComponent<Text>();
        // The cases below refer to these entries by position: in the sequence 0 is hat 1, 1 is
        // skin 2 and 2 is 300 coins; in the fallbacks 0 is gun 3, 1 is 50 coins and 2 is hat 3.
        prizes->AllRewardsList = {Item(T::Hat, 1), Item(T::Skin, 2), Coins(300)};
        prizes->ExtraRewardsList = {Item(T::Gun, 3), Coins(50), Item(T::Hat, 3)};
    }
    void Show() {
        prizes->RewardsPopUp->SetActive(true);
        engine.Step();
    }
};

struct DrawCase {
    const char* name;
    std::optional<int> storedIndex;
    std::vector<std::pair<std::string, int>> owned;
    // The expected prize: a sequence entry, or any of the fallback entries allowed.
    std::optional<size_t> sequenceEntry;
    std::set<size_t> allowedFallbacks;
};

class PrizeDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(PrizeDraw, PicksTheSequenceOrAFallbackThePlayerDoesNotOwn) {
    const DrawCase& c = GetParam();
    // Several seeds, so a fallback drawn by luck does not pass a wrong rule.
    for (int run = 0; run < 12; ++run) {
        PopUp p(6, c.storedIndex, c.owned);
        // Seeded between building and showing, so the draw made by Show starts from a known state,
        // with seeds 1 to 12.
        Random::InitState(static_cast<uint64_t>(run) + 1);
        p.Show();
        const WinScreenRewardsItemsData& got = p.prizes->CurrentReward;
        const int index = c.storedIndex.value_or(0);
        EXPECT_EQ(p.prizes->CurrentRewardIndex, index);
        // The stored index advances by one whatever was given, even past the end of the sequence:
        // 5 becomes 6.
        EXPECT_EQ(PlayerPrefs::GetInt(WinScreenRewardsScript::RewardsListValueString), index + 1);
        // Compares type, id and amount. The amount is what tells the 300 coins of the sequence
        // from the 50 of the fallbacks.
        auto same = [&](const WinScreenRewardsItemsData& e) {
            return e.RewardTypeIs == got.RewardTypeIs && e.RewardsId == got.RewardsId &&
                   e.RewardsIfCoinsAmmount == got.RewardsIfCoinsAmmount;
        };
        if (c.sequenceEntry) {
            EXPECT_TRUE(same(p.prizes->AllRewardsList[*c.sequenceEntry])) << got.RewardsName;
        } else {
            bool allowed = false;
            for (size_t i : c.allowedFallbacks) allowed |= same(p.prizes->ExtraRewardsList[i]);
            EXPECT_TRUE(allowed) << "type " << static_cast<int>(got.RewardTypeIs) << " id " << got.RewardsId;
        }
    }
}

// Index 3 equals the length of the sequence, so it is the first used-up one. In the last case skin
// 2 at index 1 is owned, and so are gun 3 and hat 3, which leaves only fallback 1, the 50 coins.
INSTANTIATE_TEST_SUITE_P(
    WinScreenRewards, PrizeDraw,
    ::testing::Values(DrawCase{"FirstShowingTakesTheFirstPrize", std::nullopt, {}, 0, {}},
                      DrawCase{"SecondShowingTakesTheSecond", 1, {}, 1, {}},
                      DrawCase{"CoinPrizeOfTheSequenceIsNeverReplaced", 2, {{"Hats", 1}}, 2, {}},
                      DrawCase{"OwnedSequencePrizeGivesAFallback", 0, {{"Hats", 1}}, std::nullopt, {0, 1, 2}},
                      DrawCase{"UsedUpSequenceDrawsFallbacks", 3, {}, std::nullopt, {0, 1, 2}},
                      DrawCase{"FallbackSkipsOwnedItems", 5, {{"Guns", 3}}, std::nullopt, {1, 2}},
                      DrawCase{"EverythingOwnedLeavesTheCoins",
                               1,
                               {{"Characters", 2}, {"Guns", 3}, {"Hats", 3}},
                               std::nullopt,
                               {1}}),
    [](const auto& info) { return info.param.name; });

TEST(WinScreenRewards, ShownAfterWinningMissionsOneFiveTenAndSoOn) {
    for (int level = 1; level <= 22; ++level) {
        PopUp p(level, 0, {});
        // The stored level is one past the mission just won: 2 after mission 1, 6 after 5, 11
        // after 10. Level 1 itself is due too. The loop also proves that the levels in between are
        // not.
        const bool due = level == 2 || level == 6 || level == 11 || level == 16 || level == 21 || level == 1;
        EXPECT_EQ(p.prizes->ShouldShowWinReward(), due) << "stored level " << level;
    }
}

TEST(WinScreenRewards, PrizeTextsAndGrantsByType) {
    struct Case {
        WinScreenRewardsItemsData prize;
        const char* text;
        const char* list;  // nullptr: gold
    } cases[] = {
        {Item(T::Skin, 2), "YOU UNLOCKED A NEW SKIN", "Characters"},
        {Item(T::Hat, 3), "YOU UNLOCKED A NEW HAT", "Hats"},
        {Item(T::Gun, 1), "YOU UNLOCKED A NEW GUN", "Guns"},
        {Coins(1250), "YOU GOT COINS STASH OF 1250", nullptr},
    };
    for (const Case& c : cases) {
        PopUp p(6, 0, {});
        // A sequence of one entry with the stored index at 0 makes the draw certain.
        p.prizes->AllRewardsList = {c.prize};
        p.Show();
        EXPECT_EQ(p.prizes->RewardsToShowText->text, c.text);
        // Read after the showing and before the grant, so the difference below comes from the
        // grant alone.
        const int gold = p.data->GetGoldValue();
        p.prizes->SelectedRewardsGiveCall();
        if (c.list) {
            EXPECT_EQ(p.data->GetItemDataOf(c.list, c.prize.RewardsId), 1) << c.text;
            // An item prize is equipped as well as unlocked, and leaves the gold as it was.
            EXPECT_EQ(p.data->GetSelectedItemDataOf(c.list), c.prize.RewardsId) << c.text;
            EXPECT_EQ(p.data->GetGoldValue(), gold);
        } else {
            EXPECT_EQ(p.data->GetGoldValue(), gold + 1250);
        }
    }
}

}  // namespace
