/*
 * Drives the reward hand-out directly, with no ad on screen. A grant needs Record, then
 * VideoShown, then GiveReward, and uses the request up. The outcome is read from the report log,
 * RewardPending, RewardsGranted and the countdown.
 */
#include <gtest/gtest.h>

#include "ads/AdsWorld.h"

using namespace ls;

namespace {
struct Dispatch : ::testing::Test {
    AdsWorld w;
    void SetUp() override {
        w.ab->AdTime = 30;
        w.engine.Step();
        // With AdTime at 30 and only 1 left on the countdown, a later 30 can come only from a
        // restart.
        w.ab->AdTimeExtra = 1;
    }
};
}  // namespace

TEST_F(Dispatch, GrantsOncePerRequestSendsTheTextAndRestartsTheCountdown) {
    w.rewards->Record(VideoType::FreeCoinsReward, "Free Coins Reward");
    w.rewards->VideoShown();
    w.rewards->GiveReward();
    w.rewards->GiveReward();  // a network that calls back twice
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 1);
    EXPECT_EQ(AdReporting::Sent().back().detail, "Free Coins Reward");
    EXPECT_FLOAT_EQ(w.ab->AdTimeExtra, 30.0f);
    EXPECT_FALSE(w.rewards->RewardPending);
}

TEST_F(Dispatch, TypeOutsideTheTableOnlyRestartsTheCountdown) {
    w.rewards->Record(static_cast<VideoType>(9), "Odd");
    w.rewards->VideoShown();
    w.rewards->GiveReward();
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
    // The restart does not depend on finding a reward for the type: 9 sends no report, yet the
    // countdown goes from 1 back to 30.
    EXPECT_FLOAT_EQ(w.ab->AdTimeExtra, 30.0f);
}

TEST_F(Dispatch, RewardWithoutAShownVideoGrantsNothing) {
    // Nothing has been recorded yet, so this covers a callback without any request.
    w.rewards->GiveReward();
    w.rewards->Record(VideoType::FreeCoinsReward, "Free Coins Reward");
    w.rewards->GiveReward();  // asked for, but no video came on screen
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
    EXPECT_EQ(w.rewards->RewardsGranted, 0);
}

TEST_F(Dispatch, MissionRewardAfterItsScreenIsGoneDoesNothing) {
    // No mission at all: the revive and claim rewards have nobody to go to.
    for (VideoType t : {VideoType::LosePlayerRevive, VideoType::WinClaimReward}) {
        w.rewards->Record(t, "late");
        w.rewards->VideoShown();
        w.rewards->GiveReward();
        EXPECT_EQ(w.rewards->RewardsGranted, 0);
    }
}

TEST(RewardedComplete, SecondComponentDestroysItself) {
    HeadlessEngine engine;
    auto* first = GameObject::Create("A")->AddComponent<OnRewardedComplete>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<OnRewardedComplete>();
    engine.Step();
    EXPECT_EQ(OnRewardedComplete::instance.get(), first);
    // The whole GameObject goes, along with anything else attached to it, and not just the second
    // component.
    EXPECT_EQ(GameObject::Find("B"), nullptr);
}
