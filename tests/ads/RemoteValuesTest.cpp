/*
 * Runs the start-up against scripted services and checks what it leaves behind: placement values
 * on w.ab, switches and step states on w.rv, and error reports in AdReporting. Tests fill
 * w.services before calling StartUp, because the answers are read while it runs. A value that does
 * not parse or a service that fails is reported or marked Failed, and the start-up still reaches
 * its end. Other tests call the settings, status text and player id code directly, without a
 * start-up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsWorld.h"
#include "ads/PlayerIdentity.h"

using namespace ls;

namespace {
struct Remote : ::testing::Test {
    AdsWorld w;
    // rfind with position 0 can match only at the very start, so this is a starts-with test. The
    // wording after the prefix is left free, as it can depend on what was thrown.
    int Errors(const std::string& prefix) const {
        int n = 0;
        for (auto& r : AdReporting::Sent())
            n += r.event == "all_try_catch_erros" && r.detail.rfind(prefix, 0) == 0;
        return n;
    }
};
}  // namespace

TEST_F(Remote, PlacementValuesAreReadWithFallbacksPerKey) {
    struct Case {
        const char* key;
        const char* text;
        const char* error;  // nullptr: parses
    };
    // Each text is unusable for its target in its own way: no digits, a fraction for an int, an
    // empty string, a number too large for an int, a doubled sign. One bad value must not stop the
    // later keys from being read, so each is expected to give exactly one report under its own
    // prefix.
    const Case cases[] = {
        {"AdType", "x", "Error On interstitialScenerio: "},
        {"AdTime", "soon", "Error On AdTimeExtra: "},
        {"Mission_Mod", "2.5", "Error On mediationLevelGape: "},
        {"DirectInGame", "", "Error On DirectGameplay: "},
        {"ShowExtraAds", "yes", "Error On CanShowExtraAds: "},
        {"UnlimtedAmmo", "9999999999999", "Error On ShowUnlimitedAmmoValue: "},
        {"ShowGetItem", "--1", "Error On ShowGetItem: "},
    };
    for (const Case& c : cases) w.services->gaValues[c.key] = c.text;
    w.StartUp();
    ASSERT_EQ(w.rv->GAValues, InitializationProcess::Successfull);
    for (const Case& c : cases) EXPECT_EQ(Errors(c.error), 1) << c.key;
    // A failed parse writes a fallback instead of leaving the field alone: the gap ends at 2 here,
    // while the status text test, which runs no start-up, sees 5.
    EXPECT_EQ(w.ab->interstitialScenerio, InterstitialType::Admob_Plus_Mediation_M_Specific);
    EXPECT_FLOAT_EQ(w.ab->AdTime, 20.0f);
    EXPECT_EQ(w.ab->mediationLevelGape, 2);
    EXPECT_FALSE(w.ab->DirectGameplay);
    EXPECT_FALSE(w.ab->CanShowExtraAds);
    EXPECT_EQ(w.ab->ShowUnlimitedAmmoValue, -1);
    EXPECT_EQ(w.ab->ShowGetItem, -1);
    EXPECT_TRUE(Debug::HistoryContains("GA Values In Catch: Admob_Plus_Mediation_M_Specific"));
}

TEST_F(Remote, ValuesThatParseAreStoredAndAbsentKeysTakeTheirDefaultText) {
    w.services->gaValues = {{"AdType", "7"}, {"AdTime", "45.5"}, {"Mission_Mod", "5"}, {"ShowExtraAds", "1"}};
    w.StartUp();
    EXPECT_EQ(static_cast<int>(w.ab->interstitialScenerio), 7) << "kept without a range check";
    EXPECT_FLOAT_EQ(w.ab->AdTime, 45.5f);
    EXPECT_EQ(w.ab->mediationLevelGape, 5);
    EXPECT_TRUE(w.ab->CanShowExtraAds);
    EXPECT_FALSE(w.ab->DirectGameplay) << "absent: \"0\"";
    EXPECT_EQ(AdReporting::Count("all_try_catch_erros"), 0);
    // Scenario 7 shows no policy-driven interstitial.
    w.ab->AdTimeExtra = -1;
    // The step turns the negative countdown into a raised CanShowAdNow, so the wait cannot be what
    // holds the next request back.
    w.engine.Step();
    AdReporting::Clear();
    w.ab->ShowNormalAds();
    EXPECT_EQ(AdReporting::Count("ads_intersitial"), 0);
    EXPECT_FALSE(AdsWorld::Shown("AdsCanvas/FullScreenAd"));
}

TEST_F(Remote, NeverReadyConfigTriesThreeTimesAboutASecondApartThenFails) {
    w.services->gaReady = false;
    // Ten seconds would leave room for more tries at one a second, so a count of 3 shows that the
    // asking stops by itself.
    w.StartUp(10.0);
    EXPECT_EQ(w.services->gaAsked, 3);
    EXPECT_EQ(w.rv->GAValues, InitializationProcess::Failed);
    // A config that never gets ready fails only its own step; the start-up as a whole still ends
    // as Successfull.
    EXPECT_EQ(w.rv->AllSDKInitialized, InitializationProcess::Successfull);
    EXPECT_FLOAT_EQ(w.ab->AdTime, 20.0f) << "the placement values stay as they were";
}

TEST_F(Remote, AppConfigSetsTheSwitchesAndAbsentKeysTakeDefaults) {
    // Both fields are set against their defaults first. Finding them true afterwards shows that an
    // absent key writes its default over the current value.
    w.rv->Banner = false;
    w.rv->InternetDialogue = false;
    w.services->appConfig = {{"reviewbool", true}, {"medbanners", true}, {"deviceCheck", false}};
    w.StartUp(0.1);
    EXPECT_TRUE(w.rv->ReviewBool);
    EXPECT_TRUE(w.rv->MediationBanners);
    EXPECT_FALSE(w.rv->DeviceCheck);
    EXPECT_TRUE(w.rv->Banner);
    EXPECT_TRUE(w.rv->SquareBanner);
    EXPECT_TRUE(w.rv->InternetDialogue);
    EXPECT_TRUE(PlayerIdentity::IsValid(w.services->signedInAs));
}

TEST(RemoteAppConfig, APingThresholdThatFitsNoIntCountsAsAbsent) {
    AdsWorld w(1);
    // A fraction is cut toward zero, so 250.9 gives 250, and a negative that fits is kept. Values
    // outside the range of int give the default 120, while 2147483647, the largest int, still
    // passes. The range has to be tested before the conversion, because casting a double such as
    // 1e300 to int is undefined behaviour.
    const std::pair<nlohmann::json, int> cases[] = {
        {250.9, 250},
        {-3, -3},
        {1e300, 120},
        {-1e300, 120},
        {4294967416LL, 120},
        {2147483647, 2147483647},
        {18446744073709551615ULL, 120},
    };
    for (const auto& [value, expect] : cases) {
        // The same object serves all rounds, so 120 right after the -3 round means the default was
        // written and the previous value was not kept.
        w.rv->ApplyRemoteSettings({{"pingThresholdForMed", value}});
        EXPECT_EQ(w.check->ping, expect) << value.dump();
    }
}

TEST_F(Remote, ReviewSwitchGivesNoAdsAndNoRewards) {
    w.services->appConfig = {{"reviewbool", true}};
    w.StartUp();
    // The wait is over and extra ads are switched on, so neither of those gates can explain why
    // nothing shows.
    w.ab->AdTimeExtra = -1;
    w.ab->CanShowExtraAds = true;
    w.engine.Step();
    w.ab->ShowNormalAds();
    w.ab->ShowExtraAds();
    w.ads->ShowAppOpen();
    w.ads->ShowRewardedVideo(VideoType::FreeCoinsReward, "Free Coins Reward");
    w.ads->ShowBanner(RemoteValues::BannerType::SimpleBanner, BannerPosition::BottomCenter);
    // Gives an ad that was only delayed the time to appear before the checks.
    w.Run(10.0);
    EXPECT_FALSE(AdsWorld::Shown("AdsCanvas/FullScreenAd"));
    EXPECT_FALSE(AdsWorld::Shown("AdsCanvas/PrimaryBanner"));
    EXPECT_EQ(AdReporting::Count("rewarded_video"), 0);
}

TEST_F(Remote, DeviceCheckOffLetsASmallDeviceStartBothNetworks) {
    // The override has to be in place before StartUp, since the networks are started during it.
    SystemInfo::OverrideMemorySize(1024);
    w.services->appConfig = {{"deviceCheck", false}};
    w.StartUp();
    EXPECT_EQ(w.rv->AdmobIsInitialized, InitializationProcess::Successfull);
    EXPECT_EQ(w.rv->MaxMediationIsInitialized, InitializationProcess::Successfull);
}

TEST_F(Remote, ProgressionStartFailureIsReportedAndTheStartUpGoesOn) {
    w.services->progressionThrows = true;
    w.services->firebaseAnswers = false;
    // Firebase never answers in this test, so its step can end only by timeout. One second keeps
    // that well inside the ten-second run.
    w.rv->StartupStepTimeout = 1.0f;
    w.StartUp(10.0);
    EXPECT_EQ(w.rv->GameAnalyticsInitialization, InitializationProcess::Failed);
    // The text of the thrown error follows the prefix. A step that throws and a step that times
    // out both end as Failed with one report each.
    EXPECT_EQ(Errors("Error On GameAnalytics.Initialize: progression service down"), 1);
    EXPECT_EQ(w.rv->FirebaseInitialized, InitializationProcess::Failed) << "bounded wait ran out";
    EXPECT_EQ(Errors("Error On ConfigFireBase: "), 1);
    EXPECT_EQ(w.rv->AllSDKInitialized, InitializationProcess::Successfull);
}

TEST_F(Remote, StatusTextsAreExact) {
    w.rv->FirebaseInitialized = InitializationProcess::Successfull;
    w.rv->AdmobIsInitialized = InitializationProcess::Failed;
    // 9 has no name in the enum, so the status word comes out empty and the colour is red. Failed
    // and None are red too; Successfull is the green one here.
    w.rv->MaxMediationIsInitialized = static_cast<InitializationProcess>(9);
    EXPECT_EQ(w.rv->SDkStatus(),
              "<color=green> FireBase Status: Successfull</color> :"
              "<color=red> Admob Status: Failed</color> :"
              "<color=red> MAx Status: </color> :"
              "<color=red> GA Status: None</color> :"
              "<color=red> GA Remote Status: None</color> ");
    w.rv->BannerCallBack = AdCallBack::Loaded;
    const std::string ads = w.rv->AdsStatus();
    // The first entry is exactly 50 characters long, so this also fixes its place at the front.
    // The other entries are only searched for.
    EXPECT_EQ(ads.substr(0, 50), "<color=red> AppOpenCallBack Status: None</color> :");
    EXPECT_NE(ads.find("<color=green> BannerCallBack Status: Loaded</color> :"), std::string::npos);
    EXPECT_NE(ads.find("<color=red> AdmobRewardedCallBack Remote Status: None</color> "), std::string::npos);
    w.ab->AdTime = 20;
    w.ab->interstitialScenerio = InterstitialType::Mediation_Only;
    EXPECT_EQ(w.rv->GAValuesText(),
              "GA Values: Adtime: 20\n AdType: Mediation_Only\n Mission_Mod: 5\n DirectGameplay: False\n "
              "CanShowExtraAds: False\n ShowUnlimitedAmmoValue: -1\n ShowGetItem: -1");
}

TEST(PlayerIdentityFile, MadeOnceAndKept) {
    // The process id keeps test runs at the same time out of each other's directory. Removing the
    // directory first makes sure the first Get finds no id.
    const auto dir = std::filesystem::temp_directory_path() / ("ls_pid_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string first = PlayerIdentity::Get(dir);
    EXPECT_TRUE(PlayerIdentity::IsValid(first));
    EXPECT_EQ(PlayerIdentity::Get(dir), first);
    { std::ofstream(dir / "player_id") << "'; drop table x; --\n"; }
    // The temporary stream above is destroyed at the end of its statement, so the bad text is
    // flushed and closed before Get reads the file.
    const std::string replaced = PlayerIdentity::Get(dir);
    EXPECT_TRUE(PlayerIdentity::IsValid(replaced)) << "a damaged file is replaced";
    std::filesystem::remove_all(dir);
}
