/*
 * Checks the offers made during a mission: the shop item, the unlimited ammunition and the flying
 * box. A test starts a mission, then sets the rhythms or lists it needs, and either lets time run
 * until the offer is due or hits the box directly. An open offer slows time to a tenth, and
 * accepting or cancelling it must bring back full speed. Accepted rewards are read back from the
 * saved item data.
 */
#include <gtest/gtest.h>

#include "ads/AB_testing_Script.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"
#include "support/GameHarness.h"

using namespace ls;

namespace {

using T = WinScreenRewardsType;

// A mission in-process, past its start-up, with the offers' rhythms switched off until a test sets them.
struct OfferDraw : ::testing::Test {
    std::unique_ptr<GameHarness> game;
    // The extra preferences are written after the level and before the game starts, so the
    // handlers see them when they load. An assertion that fails in here leaves only this function,
    // not the calling test.
    void Start(int level, const std::function<void()>& prefs = {}) {
        game = std::make_unique<GameHarness>(true, [&] {
            PlayerPrefs::SetInt("_Level", level);
            if (prefs) prefs();
        });
        game->Run(2.0);
        ASSERT_TRUE(AB_testing_Script::I);
        ASSERT_NE(game->gm(), nullptr);
    }
};

TEST_F(OfferDraw, ShopItemOnItsRhythmIsOfferedAtATenthOfTheSpeed) {
    Start(3);
    AB_testing_Script::I->ShowGetItem = 3;
    AB_testing_Script::I->ShowUnlimitedAmmoValue = 3;  // a multiple of both: only the shop item counts
    GameManager* gm = game->gm();
    // With a single entry the offer can be nothing else. The 2 is the item's index, the same one
    // that is read back under "Hats" below.
    gm->AllPopUpsUiRefrences.AllGetShopItemsList = {{"Watch Cap", T::Hat, "hat_beanie", 2, 0}};
    game->Run(4.0);
    EXPECT_TRUE(game->Active("ScreensCanvas/GetShopItemPanal"));
    EXPECT_FALSE(game->Active("ScreensCanvas/UnlimtedAmmoPanal"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    const auto& p = gm->AllPopUpsUiRefrences;
    EXPECT_EQ(p.GetShopItemInfoText->text,
              p.GetShopItemInfoTextPrefix + "Watch Cap" + p.GetShopItemInfoTextPostfix);
    // The video's reward unlocks, equips and dresses the player at once, and closes the panel.
    gm->OnBtnGetShopItemYes_Process();
    EXPECT_EQ(GameDataHandler::instance->GetItemDataOf("Hats", 2), 1);
    EXPECT_EQ(GameDataHandler::instance->GetSelectedItemDataOf("Hats"), 2);
    EXPECT_FALSE(game->Active("ScreensCanvas/GetShopItemPanal"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(OfferDraw, AnOwnedShopItemMeansNoOfferAtAll) {
    // A stored 1 under "Hats2" marks hat 2 as owned. Level 6 is a multiple of both 3 and 2, so
    // both offers would be due.
    Start(6, [] { PlayerPrefs::SetInt("Hats2", 1); });
    AB_testing_Script::I->ShowGetItem = 3;
    AB_testing_Script::I->ShowUnlimitedAmmoValue = 2;
    game->gm()->AllPopUpsUiRefrences.AllGetShopItemsList = {{"Watch Cap", T::Hat, "hat_beanie", 2, 0}};
    game->Run(4.0);
    EXPECT_FALSE(game->Active("ScreensCanvas/GetShopItemPanal"));
    // The shop item takes the turn even when it has nothing to offer; the ammunition does not step
    // in for it.
    EXPECT_FALSE(game->Active("ScreensCanvas/UnlimtedAmmoPanal"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(OfferDraw, FlyingBoxCoinsAndOwnedItemsComeFromTheExtraListNeverOwned) {
    Start(2, [] { PlayerPrefs::SetInt("Hats3", 1); });
    GameManager* gm = game->gm();
    // Neither entry may be given out as it stands: coins are taken from the extra list, and the
    // hat is already owned. The amounts 999 and 40 show which list was used.
    gm->AllFlyingBoxList = {{"coins", T::Coins, "coins", 0, 999}, {"owned", T::Hat, "hat", 3, 0}};
    gm->ExtraFlyingBoxList = {{"owned", T::Hat, "hat", 3, 0}, {"coins", T::Coins, "coins", 0, 40}};
    // Repeated because either entry may be picked; both must lead to the same 40 coins.
    for (int i = 0; i < 8; ++i) {
        gm->FlyingBoxIsHit();
        EXPECT_TRUE(game->Active("ScreensCanvas/FlyingBoxPanal"));
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
        EXPECT_EQ(gm->InUseFlyingBox.RewardsIfCoinsAmmount, 40);
        EXPECT_EQ(gm->FlyingBoxInfoText->text, "GREAT YOU FOUND A FLYING BOX, PRESS CLAIM TO GET 40 COINS");
        // Cancelling closes the panel and restores the speed, so the next round begins from the
        // same state.
        gm->OnFlyingBoxReward_Canceled();
        EXPECT_FALSE(game->Active("ScreensCanvas/FlyingBoxPanal"));
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    }
    // A skin not yet owned is offered straight from the first list, without the extra one.
    gm->AllFlyingBoxList = {{"skin", T::Skin, "skin", 2, 0}};
    gm->FlyingBoxIsHit();
    EXPECT_EQ(gm->FlyingBoxInfoText->text, "GREAT YOU FOUND A FLYING BOX, PRESS CLAIM TO USE A NEW SKIN");
    // Taken before accepting, to show that an item reward leaves the purse alone.
    const int gold = GameDataHandler::instance->GetGoldValue();
    gm->OnFlyingBoxReward_Accept_Process();
    EXPECT_EQ(GameDataHandler::instance->GetItemDataOf("Characters", 2), 1);
    EXPECT_EQ(GameDataHandler::instance->GetSelectedItemDataOf("Characters"), 2);
    EXPECT_EQ(GameDataHandler::instance->GetGoldValue(), gold);
    EXPECT_FALSE(game->Active("ScreensCanvas/FlyingBoxPanal"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
