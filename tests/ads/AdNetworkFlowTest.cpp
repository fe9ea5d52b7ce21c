/*
 * Drives the ad code with scripted fill sources in place of real networks and checks loading
 * states, what is on screen, rewards, input and revenue events. Tests set up the sources first,
 * since StartUp already requests ads; two interstitial tests start only the primary network so
 * that a single chain can be followed. An ad is shown through one of the managers, appears as an
 * object under AdsCanvas and is closed by its button. The outcome is then read from RemoteValues,
 * the report counts, the sources' request logs or the analytics outbox.
 */
#include <gtest/gtest.h>

#include "ads/AdsWorld.h"
#include "analytics/AppAnalytics.h"
#include "platform/ads/BannerAdView.h"
#include "platform/ads/FullScreenAdView.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/Process.h"

using namespace ls;

namespace {
// Interstitials, rewarded videos and app-open ads of both networks appear under this one path, so
// the same check serves them all.
const char* kAd = "AdsCanvas/FullScreenAd";
const char* kClose = "AdsCanvas/FullScreenAd/CloseBtn";

// False when no ad is up, when it has no close button, or when the button does not accept the
// click, as in the first seconds of an interstitial.
bool ClickClose() {
    GameObject* g = GameObject::Find(kClose);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    return b && b->Click();
}

struct Flow : ::testing::Test {
    AdsWorld w;
    void SetUp() override { w.ab->AdTime = 0; }
    // The primary network started without the loading sequence, so one chain runs at a time.
    void StartPrimaryOnly() {
        w.admob->InitializeAdmob();
        w.Run(0.1);
        ASSERT_EQ(w.rv->AdmobIsInitialized, InitializationProcess::Successfull);
    }
    // An app analytics backend whose outbox lives in `dir`, collecting, and every mediation fill from
    // "SandboxExchange" paying `micros`.
    AnalyticsTransport* AppBackendAndPaidFills(const TempDir& dir, int64_t micros) {
        // The engine takes ownership of the transport; the returned pointer serves to read the
        // outbox.
        auto* transport = w.engine.AddModule<AnalyticsTransport>(std::make_unique<AnalyticsTransport>(
            AnalyticsOutbox::Open(dir.path / "analytics.db"), nullptr, AnalyticsTransport::Options{}));
        AppAnalytics::SetAnalyticsCollectionEnabled(true);
        AdFill fill;
        fill.networkName = "SandboxExchange";
        // The amount is in millionths of the currency: 20000 is 0.02 USD and 5000 is 0.005 USD.
        fill.value = {micros, "USD", 1};
        // The fallback answers requests that have no scripted reply, so it applies to every
        // mediation unit unless a test scripts one.
        w.mediation->fallback = fill;
        return transport;
    }
};
}  // namespace

TEST_F(Flow, StartUpLoadsEveryKindAndEndsSuccessfull) {
    w.StartUp();
    EXPECT_EQ(w.rv->AllSDKInitialized, InitializationProcess::Successfull);
    EXPECT_EQ(w.rv->AdmobIsInitialized, InitializationProcess::Successfull);
    EXPECT_EQ(w.rv->MaxMediationIsInitialized, InitializationProcess::Successfull);
    EXPECT_EQ(w.rv->GAValues, InitializationProcess::Successfull);
    // The untouched sources fill their requests, so each kind has to reach Loaded. Tests of
    // failure change a source before they call StartUp.
    for (AdCallBack c : {w.rv->AppOpenCallBack, w.rv->AdmobIntersitialCallBack, w.rv->MaxIntersitialCallBack,
                         w.rv->BannerCallBack, w.rv->SquareBannerCallBack, w.rv->MaxRewardedCallBack,
                         w.rv->AdmobRewardedCallBack})
        EXPECT_EQ(c, AdCallBack::Loaded);
    EXPECT_TRUE(w.rv->StartCheckingInternetConnection);
    EXPECT_TRUE(Debug::HistoryContains("Ads Status: "));
    EXPECT_FALSE(AdsWorld::Shown("AdsCanvas/PrimaryBanner")) << "banners wait until asked for";
}

TEST_F(Flow, WatchedRewardedVideoGrantsOnceHalfASecondAfterTheNetwork) {
    w.StartUp();
    w.rv->AdManager.reset();  // the primary network's video, with its delayed reward
    w.ads->ShowRewardedVideo(VideoType::FreeCoinsReward, "Free Coins Reward");
    ASSERT_TRUE(AdsWorld::Shown(kAd));
    EXPECT_TRUE(RemoteValues::IsAdShowing);
    auto* view = AdsWorld::Find(kAd)->GetComponent<FullScreenAdView>();
    // Stops 0.1 s after the video ends, inside the 0.5 s by which the reward lags. The 0.6 s run
    // further on then passes that delay.
    w.Run(view->remaining + 0.1);
    EXPECT_TRUE(view->rewardGiven);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0) << "the reward follows 0.5 s after the event";
    w.Run(0.6);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 1);
    ASSERT_TRUE(ClickClose());
    w.Run(1.0);
    EXPECT_FALSE(AdsWorld::Shown(kAd));
    // Counted again after closing, because the close must not grant a second reward.
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 1);
    EXPECT_EQ(w.rv->AdmobRewardedCallBack, AdCallBack::Loaded) << "closing reloads the next video";
}

TEST_F(Flow, RewardedVideoClosedEarlyGrantsNothing) {
    w.StartUp();
    w.ads->ShowRewardedVideo(VideoType::FreeCoinsReward, "Free Coins Reward");
    ASSERT_TRUE(AdsWorld::Shown(kAd));
    w.Run(1.0);
    ASSERT_TRUE(ClickClose());
    // Much longer than the delay between a finished video and its reward, so a late grant would be
    // caught.
    w.Run(10.0);
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
    EXPECT_FALSE(RemoteValues::IsAdShowing);
}

TEST_F(Flow, NoVideoAnywhereShowsTheMessageAndGrantsNothing) {
    // Both sources are emptied before the start-up, so neither network holds a video when one is
    // asked for.
    w.primary->fallback = ScriptedFillSource::NoFill();
    w.mediation->fallback = ScriptedFillSource::NoFill();
    w.StartUp();
    w.ads->ShowRewardedVideo(VideoType::FreeCoinsReward, "Free Coins Reward");
    EXPECT_TRUE(AdsWorld::Shown("ToastCanvas"));
    EXPECT_EQ(AdsWorld::Find("ToastCanvas/Toast/Text")->GetComponent<Text>()->text, "No Video Available");
    EXPECT_FALSE(AdsWorld::Shown(kAd));
    w.Run(3.0);
    EXPECT_FALSE(AdsWorld::Shown("ToastCanvas")) << "the message goes by itself";
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
}

TEST_F(Flow, InterstitialClosesOnlyAfterAFewSeconds) {
    w.StartUp();
    w.ads->ShowAdmobIntersitial();
    ASSERT_TRUE(AdsWorld::Shown(kAd));
    // Refused while the ad is new; the same click is accepted once the closable time has passed.
    EXPECT_FALSE(ClickClose());
    w.Run(FullScreenAdView::kInterstitialClosableAfter + 0.1);
    EXPECT_TRUE(ClickClose());
    // One step is enough for the closing to clear the flag and for the fresh request to be
    // answered.
    w.engine.Step();
    EXPECT_FALSE(RemoteValues::IsAdShowing);
    EXPECT_EQ(w.rv->AdmobIntersitialCallBack, AdCallBack::Loaded) << "closing loads a fresh chain";
}

// The order is high, low, medium, so the second request goes to the cheapest tier and not to the
// middle one. Sources that never fill keep the chain failing, and the growing waits can then be
// read from the log.
TEST_F(Flow, InterstitialTiersGoHighLowMediumThenBackOffGrows) {
    w.primary->fallback = ScriptedFillSource::NoFill();
    StartPrimaryOnly();
    w.admob->RequestInterstitial();
    w.Run(0.5);
    ASSERT_GE(w.primary->log.size(), 3u);
    EXPECT_EQ(w.primary->log[0].unit, "int-high");
    EXPECT_EQ(w.primary->log[1].unit, "int-low");
    EXPECT_EQ(w.primary->log[2].unit, "int-medium");
    EXPECT_EQ(w.rv->AdmobIntersitialCallBack, AdCallBack::Failed);
    // Each failed chain waits 2^n s (n the chains failed so far, at most 6) before the next high request.
    const int before = w.listener->interstitialRetryAttempt;
    std::vector<double> highs;
    // Marks the end of the log so far, so that only chains started by the retry timer are timed.
    const size_t from = w.primary->log.size();
    w.Run(40.0);
    for (size_t i = from; i < w.primary->log.size(); ++i)
        if (w.primary->log[i].unit == "int-high") highs.push_back(w.primary->log[i].time);
    ASSERT_GE(highs.size(), 2u);
    for (size_t i = 1; i < highs.size(); ++i) {
        // With one chain failed so far, the next ones start about 2, 6, 14 and 30 s after it, so
        // the gaps measured here are 4, 8 and 16 s. The exponent stops at 6, which caps a wait at
        // 64 s.
        const double expected = static_cast<double>(1 << std::min(6, before + static_cast<int>(i)));
        EXPECT_NEAR(highs[i] - highs[i - 1], expected, 0.1) << i;
    }
}

// The high tier fails once and the low tier fills, so the medium one must not be asked. The run of
// 10 s is long enough for a wrongly scheduled retry to show.
TEST_F(Flow, SecondTierFillStopsTheChain) {
    w.primary->script["int-high"] = {ScriptedFillSource::NoFill()};
    StartPrimaryOnly();
    w.admob->RequestInterstitial();
    w.Run(10.0);
    EXPECT_EQ(w.rv->AdmobIntersitialCallBack, AdCallBack::Loaded);
    EXPECT_EQ(w.Requests(w.primary, "int-low"), 1);
    EXPECT_EQ(w.Requests(w.primary, "int-medium"), 0);
    EXPECT_EQ(w.listener->interstitialRetryAttempt, 0) << "no retry scheduled";
}

TEST_F(Flow, UseTestAdsReplacesEveryUnit) {
    // Switched on before StartUp, because that is when the units are first requested.
    w.admob->UseTestAds = true;
    w.admob->TestInterstitialId = "test-int";
    w.admob->TestRewardedId = "test-rew";
    w.admob->TestBannerId = "test-ban";
    w.admob->TestAppOpenId = "test-open";
    w.StartUp();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The count after the loop makes sure that there was something to test.
    for (const auto& r : w.primary->log) EXPECT_TRUE(r.unit.rfind("test-", 0) == 0) << r.unit;
    EXPECT_GT(w.primary->log.size(), 0u);
}

TEST_F(Flow, MediationBackOffResetsAfterASuccess) {
    // Two failures are scripted and the third request falls through to the fallback, which fills.
    // The 13 s run in total leave time for both waits.
    w.mediation->script["med-int"] = {ScriptedFillSource::NoFill(), ScriptedFillSource::NoFill()};
    w.StartUp(3.0);
    w.Run(10.0);
    EXPECT_EQ(w.rv->MaxIntersitialCallBack, AdCallBack::Loaded) << "fill after two failures";
    EXPECT_EQ(w.med->interstitialRetryAttempt, 0);
}

// The primary network does not report that it has started and mediation does not answer. Each step
// has to end by its own 2 s timeout, the failure is reported, and the start-up as a whole still
// ends as Successfull.
TEST_F(Flow, SilentNetworkNeverFreezesTheStartUp) {
    w.primary->silentStart = true;
    w.mediation->silent = true;
    w.rv->StartupStepTimeout = 2.0f;
    const int64_t frames = w.engine.frameCount();
    w.StartUp(12.0);
    // Exactly 60 frames for each of the 12 s, 720 in all: the waiting is spread over frames and
    // not done inside one.
    EXPECT_EQ(w.engine.frameCount() - frames, 12 * 60);
    EXPECT_EQ(w.rv->AdmobIsInitialized, InitializationProcess::Failed);
    EXPECT_EQ(w.rv->AllSDKInitialized, InitializationProcess::Successfull);
    EXPECT_GE(AdReporting::Count("all_try_catch_erros"), 1);
}

// The limit is exclusive: a device with 1024 is turned away and one with 1025 is accepted. Neither
// network starts, so no request may reach the primary source.
TEST_F(Flow, LowMemoryDeviceStartsNeitherNetworkAndStillFinishes) {
    SystemInfo::OverrideMemorySize(1024);
    w.StartUp();
    EXPECT_EQ(w.rv->AdmobIsInitialized, InitializationProcess::Failed);
    EXPECT_EQ(w.rv->MaxMediationIsInitialized, InitializationProcess::Failed);
    EXPECT_EQ(w.rv->AllSDKInitialized, InitializationProcess::Successfull);
    EXPECT_EQ(w.rv->AppOpenCallBack, AdCallBack::None) << "the loading sequence waits at its app-open step";
    EXPECT_TRUE(w.primary->log.empty());
    SystemInfo::OverrideMemorySize(1025);
    EXPECT_TRUE(w.rv->IsDeviceValid());
}

TEST_F(Flow, BannersStayConsistent) {
    w.StartUp();
    const char* simple = "AdsCanvas/PrimaryBanner";
    const char* square = "AdsCanvas/PrimarySquareBanner";
    // The calls build on each other. The square banner is shown first, so that showing the simple
    // one has something to hide.
    w.ads->ShowBanner(RemoteValues::BannerType::SqaureBanner, BannerPosition::TopCenter);
    EXPECT_TRUE(AdsWorld::Shown(square));
    w.ads->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::BottomCenter);
    EXPECT_TRUE(AdsWorld::Shown(simple));
    EXPECT_FALSE(AdsWorld::Shown(square));
    auto* view = AdsWorld::Find(simple)->GetComponent<BannerAdView>();
    EXPECT_EQ(view->position, AdScreenPosition::Bottom);
    w.ads->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::TopCenter);
    EXPECT_EQ(view->position, AdScreenPosition::Bottom) << "an already visible banner does not move";
    w.ads->ShowBanner(RemoteValues::BannerType::NONE, BannerPosition::TopCenter);
    EXPECT_FALSE(AdsWorld::Shown(simple));
    // With banners switched off, both kinds are asked for in turn and neither may appear.
    w.rv->Banner = false;
    w.ads->ShowBanner(RemoteValues::BannerType::SqaureBanner, BannerPosition::TopCenter);
    w.ads->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::TopCenter);
    EXPECT_FALSE(AdsWorld::Shown(simple)) << "switched off remotely";
    EXPECT_FALSE(AdsWorld::Shown(square)) << "but the square one is still hidden";
    // Switched back on so that the review flag alone can be what hides the banner.
    w.rv->Banner = true;
    w.rv->ReviewBool = true;
    w.ads->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::TopCenter);
    EXPECT_FALSE(AdsWorld::Shown(simple)) << "under review every banner is hidden";
}

// Banners are routed to mediation, which cannot start. They have to end as Failed instead of
// staying at None, so that the sequence moves on to the rewarded video.
TEST_F(Flow, MediationBannersWithoutTheNetworkReportFailed) {
    w.mediation->startError = "refused";
    w.rv->MediationBanners = true;
    w.services->appConfig = {{"medbanners", true}};
    w.StartUp();
    EXPECT_EQ(w.rv->MaxMediationIsInitialized, InitializationProcess::Failed);
    EXPECT_EQ(w.rv->BannerCallBack, AdCallBack::Failed);
    EXPECT_EQ(w.rv->SquareBannerCallBack, AdCallBack::Failed);
    EXPECT_EQ(w.rv->AdmobRewardedCallBack, AdCallBack::Loaded) << "the sequence went on";
}

// Follows the fire button in three ways: held from the start of the ad until after it, pressed
// anew once released, and pressed while a second ad is up. Only the middle press may reach the
// game; the others would fire a shot the player did not intend.
TEST_F(Flow, FullScreenAdTakesTheInputAndSilencesTheGame) {
    w.StartUp();
    TouchInput& input = w.engine.RequireModule<TouchInput>("TouchInput");
    AudioMixer& mixer = w.engine.RequireModule<AudioSystem>("AudioSystem").Mixer();
    w.ads->ShowAdmobIntersitial();
    // Fed after the ad is shown and read after a step, as button states are taken over once per
    // frame.
    input.FeedButton("Fire1", true);
    input.FeedAxis("Mouse X", 30);
    w.engine.Step();
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(mixer.GroupGain(AudioMixer::kSfxGroup), 0.0f);
    w.Run(FullScreenAdView::kInterstitialClosableAfter + 0.1);
    ASSERT_TRUE(ClickClose());
    w.Run(0.1);
    EXPECT_FALSE(input.Blocked());
    EXPECT_GT(mixer.GroupGain(AudioMixer::kSfxGroup), 0.0f);
    // Fire held across the ad stays unread, its release included, until it has been let go.
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_FALSE(input.GetButtonDown("Fire1"));
    input.FeedButton("Fire1", false);
    w.engine.Step();
    EXPECT_FALSE(input.GetButtonUp("Fire1")) << "a release after the ad would fire";
    // The release takes one frame to be swallowed. Only a press after that counts as a new one.
    w.engine.Step();
    // Pressed again after the release, it reads as before.
    input.FeedButton("Fire1", true);
    w.engine.Step();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_TRUE(input.GetButton("Fire1"));
    input.FeedButton("Fire1", false);
    w.engine.Step();
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
    // The same with the press coming during the ad.
    w.ads->ShowAdmobIntersitial();
    w.engine.Step();
    ASSERT_TRUE(input.Blocked());
    input.FeedButton("Fire1", true);
    w.Run(FullScreenAdView::kInterstitialClosableAfter + 0.1);
    ASSERT_TRUE(ClickClose());
    w.Run(0.1);
    EXPECT_FALSE(input.GetButton("Fire1"));
    input.FeedButton("Fire1", false);
    w.engine.Step();
    EXPECT_FALSE(input.GetButtonUp("Fire1"));
}

TEST_F(Flow, ReturningToTheForegroundShowsTheAppOpenAdUnlessAnAdIsUp) {
    Application::NotifyForeground(true);  // before the network started: no rule yet
    EXPECT_FALSE(AdsWorld::Shown(kAd));
    w.StartUp();
    ASSERT_EQ(w.rv->AppOpenCallBack, AdCallBack::Loaded);
    // Set by hand to stand for another ad, so nothing real has to be shown or closed. It is
    // cleared below, or the later return to the foreground would be refused as well.
    RemoteValues::IsAdShowing = true;
    Application::NotifyForeground(true);
    EXPECT_FALSE(AdsWorld::Shown(kAd)) << "an interstitial is on screen";
    RemoteValues::IsAdShowing = false;
    // Going to the background must not show an ad; only the return does.
    Application::NotifyForeground(false);
    EXPECT_FALSE(AdsWorld::Shown(kAd));
    Application::NotifyForeground(true);
    EXPECT_TRUE(AdsWorld::Shown(kAd));
    EXPECT_TRUE(Debug::HistoryContains("Open ad shown"));
    w.Run(FullScreenAdView::kInterstitialClosableAfter + 0.1);
    ASSERT_TRUE(ClickClose());
    w.Run(0.5);
    EXPECT_TRUE(Debug::HistoryContains("Closed app open ad"));
    EXPECT_EQ(w.rv->AppOpenCallBack, AdCallBack::Loaded) << "a new one was loaded";
    // Four hours later the held ad is too old.
    w.admob->loadTime -= 4 * 3600.0;
    Debug::ClearHistory();
    Application::NotifyForeground(true);
    EXPECT_FALSE(AdsWorld::Shown(kAd));
    EXPECT_TRUE(Debug::HistoryContains("Open ad not available"));
}

TEST_F(Flow, MediationRevenueSendsAdImpressionToTheAppBackend) {
    TempDir dir;
    AnalyticsTransport* transport = AppBackendAndPaidFills(dir, 20000);
    w.StartUp();
    struct Case {
        const char* format;
        const char* unit;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"Interstitial", "med-int", [&] { w.med->ShowInterstitial(); }},
        {"Rewarded", "med-rew", [&] { w.med->ShowRewardedAd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The outbox keeps the events of earlier rows, so growth is measured against a count taken
        // before each ad.
        const size_t before = transport->Outbox().Count("app");
        c.show();
        w.engine.Step();
        ASSERT_TRUE(AdsWorld::Shown(kAd));
        // Listed from the oldest on, so the last element is the event this ad has just sent.
        auto events = transport->Outbox().Oldest("app", 1000);
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_EQ(events.back()->name, "ad_impression");
        // Ordered JSON keeps the keys as inserted and the comparison is between dumped texts, so a
        // changed order fails as well as a changed value.
        const nlohmann::ordered_json want = {{"ad_platform", "AppLovin"},
                                             {"ad_source", "SandboxExchange"},
                                             {"ad_unit_name", c.unit},
                                             {"ad_format", c.format},
                                             {"value", 0.02},
                                             {"currency", "USD"}};
        EXPECT_EQ(nlohmann::ordered_json::parse(events.back()->params).dump(), want.dump())
            << "the six parameters, in order";
        w.Run(6.0);
        // The result is not checked here; what matters is that the screen is free before the next
        // row shows its ad.
        ClickClose();
        w.Run(1.0);
        ASSERT_FALSE(AdsWorld::Shown(kAd));
    }
    // The switch is static and would stay on for tests that run after this one.
    AppAnalytics::SetAnalyticsCollectionEnabled(false);
}

// A banner is paid for its impression: the first time its fill is on screen, and once per fill.
TEST_F(Flow, MediationBannerImpressionIsPaidOnce) {
    TempDir dir;
    AnalyticsTransport* transport = AppBackendAndPaidFills(dir, 5000);
    w.rv->MediationBanners = true;
    w.services->appConfig = {{"medbanners", true}};
    w.StartUp();
    // The banners are loaded by now but have not been shown, so no payment may have been recorded.
    ASSERT_EQ(transport->Outbox().Count("app"), 0u) << "a banner nobody saw was paid for";
    struct Case {
        RemoteValues::BannerType type;
        const char* path;
        const char* unit;
        const char* log;
    };
    const Case cases[] = {
        {RemoteValues::BannerType::SimpleBanner, "AdsCanvas/MediationBanner", "med-ban",
         "Banner ad revenue paid"},
        {RemoteValues::BannerType::SqaureBanner, "AdsCanvas/MediationSquareBanner", "med-mrec",
         "MRec ad revenue paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const size_t before = transport->Outbox().Count("app");
        Debug::ClearHistory();
        // The same fill is shown and hidden twice. The second showing must add nothing, so the
        // outbox grows by one and not by two.
        for (int again = 0; again < 2; ++again) {
            w.ads->ShowBanner(c.type, BannerPosition::TopCenter);
            // The impression is counted when a frame runs with the banner on screen, so a step is
            // needed between showing and hiding.
            w.engine.Step();
            ASSERT_TRUE(AdsWorld::Shown(c.path));
            w.ads->ShowBanner(RemoteValues::BannerType::NONE, BannerPosition::TopCenter);
            w.engine.Step();
        }
        EXPECT_TRUE(Debug::HistoryContains(c.log));
        auto events = transport->Outbox().Oldest("app", 1000);
        ASSERT_EQ(events.size(), before + 1) << "shown twice, paid once";
        EXPECT_EQ(events.back()->name, "ad_impression");
        const auto params = nlohmann::ordered_json::parse(events.back()->params);
        EXPECT_EQ(params["ad_unit_name"], c.unit);
        EXPECT_EQ(params["ad_source"], "SandboxExchange");
        EXPECT_DOUBLE_EQ(params["value"].get<double>(), 0.005);
    }
    AppAnalytics::SetAnalyticsCollectionEnabled(false);
}
