/*
 * Plays a mission to its lose or win screen and checks that a rewarded video changes bullets,
 * health or gold only when it has been watched to the end. Start builds the game, installs the
 * scripted networks and waits for the start-up; Lose then brings up the lose screen. A button
 * click opens the ad, and the test either runs out its remaining time or closes it early.
 */
#include <gtest/gtest.h>

#include "ads/AdsSetup.h"
#include "ads/AdsWorld.h"
#include "ads/OnRewardedComplete.h"
#include "platform/ads/FullScreenAdView.h"
#include "player/ControllerManager.h"
#include "progress/GameDataHandler.h"
#include "support/GameHarness.h"
#include "support/GameWithAds.h"

using namespace ls;

namespace {
const char* kAd = "AdsCanvas/FullScreenAd";

// The whole game on level 2 with both networks served by scripted ad servers.
struct MissionWithAds : ::testing::Test {
    // Shared between the fixture and the fill source, so a test can script the answers before
    // Start has created the source.
    std::shared_ptr<ScriptedFillSource::Shared> primary = std::make_shared<ScriptedFillSource::Shared>();
    std::shared_ptr<ScriptedFillSource::Shared> mediation = std::make_shared<ScriptedFillSource::Shared>();
    std::unique_ptr<GameHarness> game;

    // The ad settings belong to the whole process, so the test units would otherwise carry over
    // into the next test.
    void TearDown() override { CurrentAdSettings() = AdSettings{}; }
    void Start() {
        UseTestAdUnits();
        // This flag is static and can outlive a test that ends with its ad still open; the claim
        // test, for one, never presses the close button.
        RemoteValues::IsAdShowing = false;
        AdReporting::Clear();
        game = std::make_unique<GameHarness>(true, [] { PlayerPrefs::SetInt("_Level", 2); });
        AdNetworks::Install(
            game->engine,
            std::make_unique<ServedAdNetwork>("Primary", std::make_unique<ScriptedFillSource>(primary)),
            std::make_unique<ServedAdNetwork>("Mediation", std::make_unique<ScriptedFillSource>(mediation)));
        // The start-up's services answer from other threads, in wall time; give it game time enough.
        for (int i = 0; i < 60 && !(RemoteValues::Instance && RemoteValues::Instance->AllSDKInitialized ==
                                                                  InitializationProcess::Successfull);
             ++i)
            game->Run(0.5);
        // The loop also ends after 60 rounds, which is 30 seconds of game time, so the result has
        // to be asserted here.
        ASSERT_TRUE(RemoteValues::Instance);
        ASSERT_EQ(RemoteValues::Instance->AllSDKInitialized, InitializationProcess::Successfull);
        game->Run(2.0);
    }
    void Lose() {
        GameManager* gm = game->gm();
        ASSERT_NE(gm, nullptr);
        // Bullets and health are lowered before the loss, so a revive has something to restore and
        // the test can tell it from an untouched player.
        gm->NumberOfBullets = 0;
        ControllerManager::instance->SetHealth(40.0f, false);
        gm->GameEnd_Lose(LoseType::OutOfAmmo);
        game->Run(4.0);
        ASSERT_TRUE(game->Active("ScreensCanvas/LoseScreen"));
    }
    // An ad on its way out can still be found by name, so it is filtered out and null means no
    // live ad. Fetch the pointer again after running the game, because the ad may have been
    // destroyed meanwhile.
    FullScreenAdView* Ad() const {
        GameObject* g = GameObject::Find(kAd);
        return g && !g->IsBeingDestroyed() ? g->GetComponent<FullScreenAdView>() : nullptr;
    }
};
}  // namespace

TEST_F(MissionWithAds, WatchedReviveVideoRestoresBulletsAndHealth) {
    Start();
    Lose();
    ASSERT_TRUE(game->Click("ScreensCanvas/LoseScreen/BtnLoseRevive"));
    FullScreenAdView* ad = Ad();
    ASSERT_NE(ad, nullptr) << "the rewarded video is on screen";
    EXPECT_EQ(ad->format, AdUnitFormat::Rewarded);
    // The remaining time is read before the run starts; the extra 0.7 seconds carry it past the
    // end. The reward must arrive while the ad is still open, before the close button is pressed.
    game->Run(ad->remaining + 0.7);
    GameManager* gm = game->gm();
    EXPECT_EQ(gm->gameplayState, GameplayState::OnGoing);
    EXPECT_EQ(gm->NumberOfBullets, GameDataHandler::instance->CurrentBullets);
    EXPECT_EQ(ControllerManager::instance->CurrentHealth, ControllerManager::instance->MaxHealth);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 1);
    ASSERT_TRUE(game->Click("AdsCanvas/FullScreenAd/CloseBtn"));
    game->Run(1.0);
    // Still 1 after the close, so closing a watched video does not grant a second time.
    EXPECT_EQ(OnRewardedComplete::instance->RewardsGranted, 1);
}

TEST_F(MissionWithAds, ReviveVideoClosedEarlyGrantsNothing) {
    Start();
    Lose();
    ASSERT_TRUE(game->Click("ScreensCanvas/LoseScreen/BtnLoseRevive"));
    ASSERT_NE(Ad(), nullptr);
    // One second in, the close button already takes a click, and using it gives up the reward. The
    // five seconds after the close leave time for a late callback.
    game->Run(1.0);
    ASSERT_TRUE(game->Click("AdsCanvas/FullScreenAd/CloseBtn"));
    game->Run(5.0);
    EXPECT_NE(game->gm()->gameplayState, GameplayState::OnGoing);
    EXPECT_EQ(game->gm()->NumberOfBullets, 0);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
}

TEST_F(MissionWithAds, NoFillAnywhereShowsTheMessageAndGrantsNothing) {
    // Set before Start, so that requests made during the start-up already get no fill.
    primary->fallback = ScriptedFillSource::NoFill();
    mediation->fallback = ScriptedFillSource::NoFill();
    Start();
    Lose();
    ASSERT_TRUE(game->Click("ScreensCanvas/LoseScreen/BtnLoseRevive"));
    // The button click itself still succeeds; the player gets a toast in place of the video.
    EXPECT_EQ(Ad(), nullptr);
    EXPECT_TRUE(game->Active("ToastCanvas/Toast"));
    game->Run(5.0);
    EXPECT_EQ(game->gm()->NumberOfBullets, 0);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
}

TEST_F(MissionWithAds, WatchedClaimVideoDoublesTheGold) {
    Start();
    GameManager* gm = game->gm();
    const int goldBefore = GameDataHandler::instance->GetGoldValue();
    gm->TotalKills = 2;
    gm->TotalEnemiesLeft = 0;
    gm->GameEnd_Won();
    game->Run(6.0);
    ASSERT_TRUE(game->Active("ScreensCanvas/WinScreen"));
    // Read from the game and required to be above zero, because with 0 the doubling check would
    // pass without any reward.
    const int earned = gm->TotalKillsRewards;
    ASSERT_GT(earned, 0);
    ASSERT_TRUE(game->Click("ScreensCanvas/WinScreen/BtnWinClaimNext"));
    ASSERT_NE(Ad(), nullptr);
    game->Run(Ad()->remaining + 0.7);
    // goldBefore dates from before the win, so this covers win and video together: if earned is
    // 50, the gold must be up by 100 in all.
    EXPECT_EQ(GameDataHandler::instance->GetGoldValue(), goldBefore + 2 * earned);
    // The network calling back again grants nothing more.
    OnRewardedComplete::instance->GiveReward();
    EXPECT_EQ(GameDataHandler::instance->GetGoldValue(), goldBefore + 2 * earned);
}
