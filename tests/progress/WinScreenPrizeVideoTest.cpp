/*
 * Wins a mission inside the test process and follows the second prize of the sequence, which is
 * claimed by watching a rewarded video. The fixture brings the game to the open prize pop-up, so
 * each test starts at the choice between claiming and declining. The tests then check that the
 * prize is granted once for a whole video and not at all for one closed early, reading the game's
 * own singletons and stored settings.
 */
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "progress/GameDataHandler.h"
#include "progress/WinScreenRewardsScript.h"
#include "support/GameWithAds.h"

using namespace ls;

namespace {

const char* kPopUp = "ScreensCanvas/WinScreenRewards";

// Mission 5 won with the second prize of the sequence due: the Ghillie skin (skin 1).
struct LaterPrize : ::testing::Test, GameWithAds {
    void SetUp() override {
        Start([] {
            PlayerPrefs::SetInt("_Level", 5);
            PlayerPrefs::SetInt("_$RewardsListValue", 1);
        });
        GameManager* gm = game->gm();
        ASSERT_NE(gm, nullptr);
        // The win is set up by hand, with three kills and nobody left, so no shooting is needed to
        // reach the win screen.
        gm->TotalKills = 3;
        gm->TotalEnemiesLeft = 0;
        gm->TotalTrapCivisLeft = 0;
        gm->GameEnd_Won();
        game->Run(6.0);
        // An interstitial after the win may cover the screen; it is closed like a player would.
        if (Ad()) {
            ASSERT_TRUE(game->Click("AdsCanvas/FullScreenAd/CloseBtn"));
        }
        game->Run(0.5);
        ASSERT_TRUE(game->Click("ScreensCanvas/WinScreen/BtnWinNext"));
        game->Run(0.2);
        // The click on Next may bring up an ad as well, so the check is repeated.
        if (Ad()) {
            ASSERT_TRUE(game->Click("AdsCanvas/FullScreenAd/CloseBtn"));
        }
        game->Run(0.2);
        // A failure here or earlier in the setup keeps the test body from running on a screen
        // without the offer.
        ASSERT_TRUE(game->Active(kPopUp));
    }
    std::string Path(const char* child) const { return std::string(kPopUp) + "/" + child; }
};

TEST_F(LaterPrize, OffersTheVideoClaimAndNoThanks) {
    EXPECT_FALSE(game->Active(Path("FreeClaimRewardButton")));
    EXPECT_TRUE(game->Active(Path("ClaimRewardButton")));
    EXPECT_TRUE(game->Active(Path("ClaimNoThanks")));
    EXPECT_EQ(WinScreenRewardsScript::instance->RewardsToShowText->text, "YOU UNLOCKED A NEW SKIN");
    // The index moves on from 1 to 2 when the prize is shown, before the player has chosen.
    EXPECT_EQ(PlayerPrefs::GetInt("_$RewardsListValue"), 2);
}

TEST_F(LaterPrize, AWholeVideoUnlocksAndEquipsThePrizeOnceAndGoesToTheMenu) {
    ASSERT_TRUE(game->Click(Path("ClaimRewardButton")));
    ASSERT_NE(Ad(), nullptr);
    EXPECT_EQ(Ad()->format, AdUnitFormat::Rewarded);
    Watch();
    EXPECT_FALSE(game->Active(kPopUp));
    // Unlocked and equipped are stored separately, so both are checked, and before the ad is
    // closed.
    EXPECT_EQ(GameDataHandler::instance->GetItemDataOf("Characters", 1), 1);
    EXPECT_EQ(GameDataHandler::instance->GetSelectedItemDataOf("Characters"), 1);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 1);
    // The network calling back again grants nothing more.
    const int granted = OnRewardedComplete::instance->RewardsGranted;
    OnRewardedComplete::instance->GiveReward();
    EXPECT_EQ(OnRewardedComplete::instance->RewardsGranted, granted);
    ASSERT_TRUE(game->Click("AdsCanvas/FullScreenAd/CloseBtn"));
    game->Run(3.5);
    EXPECT_EQ(Engine::Get().LoadedScenes(), std::vector<int>{1});
}

TEST_F(LaterPrize, AVideoClosedEarlyGrantsNothingAndTheOfferStays) {
    ASSERT_TRUE(game->Click(Path("ClaimRewardButton")));
    ASSERT_NE(Ad(), nullptr);
    // Well short of the video's end; the run after the close gives a late reward time to show up.
    game->Run(1.0);
    ASSERT_TRUE(game->Click("AdsCanvas/FullScreenAd/CloseBtn"));
    game->Run(2.0);
    EXPECT_TRUE(game->Active(kPopUp));
    EXPECT_EQ(GameDataHandler::instance->GetItemDataOf("Characters", 1), 0);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
    // No thanks still leads on, and the declined prize is not offered again.
    ASSERT_TRUE(game->Click(Path("ClaimNoThanks")));
    game->Run(3.5);
    EXPECT_EQ(GameDataHandler::instance->GetItemDataOf("Characters", 1), 0);
    // Still 2: declining leaves the index where the showing put it.
    EXPECT_EQ(PlayerPrefs::GetInt("_$RewardsListValue"), 2);
}

}  // namespace
