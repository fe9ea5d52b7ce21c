/*
 * Checks when an interstitial may be shown and which network is asked for it. A table drives the
 * static network choice directly. The Policy tests build an AdsWorld, set the countdown fields on
 * w.ab and step the engine so that CanShowAdNow is recomputed, then count the "Call" reports a
 * show request left in AdReporting. Setting a field without a step leaves the old flag in force,
 * and several tests rely on that. The last test builds a scene by hand and adds no RemoteValues
 * component to it.
 */
#include <gtest/gtest.h>

#include "ads/AdsWorld.h"
#include "platform/core/Time.h"
#include "platform/settings/PlayerPrefs.h"

using namespace ls;
using Net = AB_testing_Script::Network;

TEST(InterstitialNetworkChoice, FollowsTheScenarioTable) {
    struct Case {
        InterstitialType scenario;
        int level, gap;
        Net expected;
    };
    const auto A = InterstitialType::Admob_Plus_Mediation_A_Specific;
    const auto M = InterstitialType::Admob_Plus_Mediation_M_Specific;
    // With the A scenario a level that is a multiple of the gap goes to Primary and the rest to
    // Mediation; M swaps the two. At gap 5, level 10 leaves 0 and gives A Primary, while level 11
    // leaves 1 and gives Mediation. A gap of 0 must not reach the remainder operator: level 0
    // still counts as a multiple, level 3 does not. Scenario values outside the enum give None.
    const Case cases[] = {
        {A, 0, 5, Net::Primary},
        {A, 5, 5, Net::Primary},
        {A, 10, 5, Net::Primary},
        {A, 15, 5, Net::Primary},
        {A, 1, 5, Net::Mediation},
        {A, 4, 5, Net::Mediation},
        {A, 6, 5, Net::Mediation},
        {A, 11, 5, Net::Mediation},
        {M, 0, 5, Net::Mediation},
        {M, 5, 5, Net::Mediation},
        {M, 3, 5, Net::Primary},
        {A, 7, 1, Net::Primary},
        {A, 0, 0, Net::Primary},
        {A, 3, 0, Net::Mediation},
        {A, 3, -1, Net::Primary},
        {InterstitialType::Admob_Only, 3, 5, Net::Primary},
        {InterstitialType::Mediation_Only, 5, 5, Net::Mediation},
        {static_cast<InterstitialType>(7), 5, 5, Net::None},
        {static_cast<InterstitialType>(-1), 0, 5, Net::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AB_testing_Script::InterstitialNetwork(c.scenario, c.level, c.gap), c.expected)
            << "scenario " << static_cast<int>(c.scenario) << " level " << c.level << " gap " << c.gap;
}

namespace {
struct Policy : ::testing::Test {
    AdsWorld w;
    // Matches the whole detail, such as "admob:Call", so a report for the same network with
    // another suffix is not counted.
    int ShowCalls(const char* network) const {
        int n = 0;
        for (auto& r : AdReporting::Sent())
            n += r.event == "ads_intersitial" && r.detail == std::string(network) + ":Call";
        return n;
    }
};
}  // namespace

TEST_F(Policy, ZeroAdTimeAllowsAdsFromTheFirstFrame) {
    w.ab->AdTime = 0;
    w.engine.Step();
    EXPECT_TRUE(w.ab->CanShowAdNow);
    w.Run(2.0);
    EXPECT_TRUE(w.ab->CanShowAdNow);
}

TEST_F(Policy, CountdownFollowsScaledTime) {
    w.ab->AdTime = 1.0f;
    w.engine.Step();
    // At scale 0, five seconds of running take nothing off the one-second wait. Back at scale 1,
    // 1.1 seconds are enough to pass it.
    Time::SetTimeScale(0.0f);
    w.Run(5.0);
    EXPECT_FALSE(w.ab->CanShowAdNow);
    Time::SetTimeScale(1.0f);
    w.Run(1.1);
    EXPECT_TRUE(w.ab->CanShowAdNow);
    EXPECT_LT(w.ab->AdTimeExtra, 0.0f) << "not clamped";
}

TEST_F(Policy, TwoEntriesInOneFrameBothPassAndTheNextFrameIsHeld) {
    w.ab->AdTime = 0.5f;
    w.ab->interstitialScenerio = InterstitialType::Admob_Only;
    w.Run(1.0);
    ASSERT_TRUE(w.ab->CanShowAdNow);
    // The first request puts AdTimeExtra back to 0.5 but leaves CanShowAdNow true, so the second
    // one passes as well. The step then lowers the flag and the third request adds no call.
    w.ab->ShowNormalAds();
    w.ab->ShowAdmobAds();
    EXPECT_EQ(ShowCalls("admob"), 2) << "the flag is only recomputed next frame";
    EXPECT_FLOAT_EQ(w.ab->AdTimeExtra, 0.5f);
    w.engine.Step();
    w.ab->ShowNormalAds();
    EXPECT_EQ(ShowCalls("admob"), 2);
}

TEST_F(Policy, ExtraAdsIgnoreTheCountdownButRestartIt) {
    w.ab->AdTime = 100;
    w.engine.Step();
    w.ab->ShowExtraAds();
    EXPECT_EQ(ShowCalls("admob"), 0) << "off by default";
    w.ab->CanShowExtraAds = true;
    // A value other than AdTime is planted here, so the 100 read below can only come from a
    // restart.
    w.ab->AdTimeExtra = 3;
    w.ab->ShowExtraAds();
    EXPECT_EQ(ShowCalls("admob"), 1);
    EXPECT_FLOAT_EQ(w.ab->AdTimeExtra, 100.0f);
}

TEST_F(Policy, ScenarioPicksTheNetworkByStoredLevel) {
    w.ab->AdTime = 0;
    w.ab->interstitialScenerio = InterstitialType::Admob_Plus_Mediation_A_Specific;
    w.ab->mediationLevelGape = 5;
    w.engine.Step();
    for (int level : {0, 1, 5, 7, 10}) {
        // The round for level 0 stores nothing and relies on the unset level acting as 0, so it
        // has to stay first in the list.
        if (level) PlayerPrefs::SetInt("_Level", level);
        AdReporting::Clear();
        w.ads->ShowIntersitial();
        w.Run(1.2);  // the mediation path waits for nothing here, but give the frame a chance
        // Level 7 leaves 2, so mediation is called and then the primary network as its fallback,
        // one call each. Level 10 leaves 0 and calls only the primary one.
        const bool primary = level % 5 == 0;
        EXPECT_EQ(ShowCalls("mediation"), primary ? 0 : 1) << level;
        // The mediation interstitial falls back to the primary network when it has none.
        EXPECT_EQ(ShowCalls("admob"), 1) << level;
    }
}

TEST_F(Policy, UnknownScenarioShowsNothingButRestartsTheCountdown) {
    w.ab->AdTime = 0;
    w.engine.Step();
    w.ab->interstitialScenerio = static_cast<InterstitialType>(7);
    // Changed after the step, so the flag stays true from the zero wait and the 9 reaches
    // AdTimeExtra only through a restart.
    w.ab->AdTime = 9;
    w.ab->ShowNormalAds();
    EXPECT_EQ(ShowCalls("admob") + ShowCalls("mediation"), 0);
    EXPECT_FLOAT_EQ(w.ab->AdTimeExtra, 9.0f);
}

TEST_F(Policy, ReviewSwitchDropsEveryRequest) {
    w.rv->ReviewBool = true;
    w.ab->AdTime = 0;
    w.engine.Step();
    // AdTimeExtra was set going from 0, so a restart by one of the four requests below would show
    // up as 50.
    w.ab->AdTime = 50;
    w.ads->ShowIntersitial();
    w.ads->ShowAdmobIntersitial();
    w.ads->ShowAppOpen();
    w.ads->ShowRewardedVideo(VideoType::FreeCoinsReward, "Free Coins Reward");
    EXPECT_EQ(ShowCalls("admob") + ShowCalls("mediation"), 0);
    // The rewarded request has to be dropped without leaving a reward pending, or a later callback
    // could find one waiting.
    EXPECT_FALSE(w.rewards->RewardPending);
    EXPECT_FALSE(AdsWorld::Shown("ToastCanvas")) << "not even the no-video message";
    EXPECT_LT(w.ab->AdTimeExtra, 50.0f) << "no countdown restart";
}

TEST(PolicyWithoutRemoteValues, RequestsAreDroppedSilently) {
    HeadlessEngine engine;
    engine.BeginBuild();
    GameObject* g = GameObject::Create("Front");
    auto* ab = g->AddComponent<AB_testing_Script>();
    auto* ads = g->AddComponent<AdsScript>();
    auto* rewards = g->AddComponent<OnRewardedComplete>();
    engine.EndBuild();
    ab->AdTime = 0;
    engine.Step();
    ads->ShowRewardedVideo(VideoType::WinClaimReward, "Win Claim Reward");
    ads->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::BottomCenter);
    ab->ShowNormalAds();
    EXPECT_FALSE(rewards->RewardPending);
}
