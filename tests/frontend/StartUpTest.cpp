/*
 * Drives a launch from the splash to the main menu, or straight into a mission, and checks what is
 * shown, stored and waited for on the way. The fixture's switches (direct, servicesStatus, steps)
 * are set before Launch, and the tests then move simulated time on and look at the scenes. Scene 1
 * is the menu, 2 the controller scene, 3 and 4 the maps. The last test drops the hooks and runs
 * the real ad start-up against services that stay silent.
 */
#include <climits>
#include <nlohmann/json.hpp>

#include "ads/RemoteValues.h"
#include "ads/StartupServices.h"
#include "frontend/FrontEndFixture.h"
#include "frontend/GameLinks.h"
#include "frontend/GameStater.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SplashProgress.h"
#include "platform/app/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using namespace ls;

namespace {

using StartUp = FrontEndFixture;

// A canvas that cannot be found counts as not shown, so this can be asked whichever scenes are
// loaded. activeInHierarchy also takes a hidden parent into account, which activeSelf would miss.
bool PrivacyShown() {
    GameObject* g = GameObject::Find("SplashCanvas/PrivacyScreen");
    return g && g->activeInHierarchy();
}

TEST_F(StartUp, FirstLaunchWaitsForConsentAndNothingElseHappens) {
    LaunchFresh();
    // The two runs bracket the delay: still hidden at 0.45 s, shown by 0.55 s.
    game->Run(0.45);
    EXPECT_FALSE(PrivacyShown()) << "the screen comes after the delay";
    // The default of -99 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("&_ShowAppOpenOnlyOnce", -99), 0) << "the first launch counts as 0";
    EXPECT_EQ(Application::targetFrameRate(), 300);
    EXPECT_EQ(Screen::sleepTimeout, Screen::NeverSleep);
    game->Run(0.1);
    EXPECT_TRUE(PrivacyShown());

    // Consent has no time limit: after twenty idle seconds no scene has followed, no start is
    // counted and no answer is stored.
    game->Run(20.0);
    EXPECT_TRUE(PrivacyShown());
    EXPECT_FALSE(game->engine.IsSceneLoaded(1));
    EXPECT_EQ(gameStarts, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("_PrivacyPolicy"));

    ASSERT_TRUE(game->Click("SplashCanvas/PrivacyScreen/Box/AcceptBtn"));
    EXPECT_FALSE(PrivacyShown());
    EXPECT_EQ(PlayerPrefs::GetInt("_PrivacyPolicy", 0), 1);
    ToMenu();
    EXPECT_EQ(gameStarts, 1);
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen") << "from the splash the menu opens on the main menu";
    EXPECT_FALSE(MenuManager::IsLoadedFromSplash) << "the flag is spent";
}

TEST_F(StartUp, SecondLaunchSkipsTheConsentAndCountsOnFromThere) {
    struct Case {
        int stored;
        int expect;
    };
    // The counter goes up by one per launch, 0 to 1 and 41 to 42, but stops at INT_MAX, where one
    // more would overflow.
    for (const Case c : {Case{0, 1}, Case{41, 42}, Case{INT_MAX, INT_MAX}}) {
        Launch([&] { PlayerPrefs::SetInt("&_ShowAppOpenOnlyOnce", c.stored); });
        game->Run(0.6);
        EXPECT_FALSE(PrivacyShown());
        EXPECT_EQ(PlayerPrefs::GetInt("&_ShowAppOpenOnlyOnce", -99), c.expect) << c.stored;
        ToMenu();
        EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
        // The framework sets up once per test, not per case, so the fixture is renewed by hand.
        // The SetUp after the last case is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(StartUp, PolicyButtonOpensThePrivacyAddressAndAcceptingTwiceStartsOnce) {
    LaunchFresh();
    game->Run(0.6);
    ASSERT_TRUE(game->Click("SplashCanvas/PrivacyScreen/Box/PolicyBtn"));
    EXPECT_EQ(opened->opened, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_TRUE(PrivacyShown()) << "reading the policy does not accept it";
    // Both presses land before the screen hides, as two taps in one frame would.
    auto* stater = GameObject::Find("GameStater")->GetComponent<GameStater>();
    stater->OnPrivacyAcceptClick();
    stater->OnPrivacyAcceptClick();
    ToMenu();
    EXPECT_EQ(gameStarts, 1);
}

TEST_F(StartUp, ServicesThatNeverAnswerHoldTheSplashAndSayWhatTheyWaitFor) {
    // The overall status holds the splash; the steps below supply the text and the progress.
    servicesStatus = ServicesLink::kInProgress;
    steps = {{"ANALYTICS", ServicesLink::kSuccessfull},
             {"ADS", ServicesLink::kFailed},
             {"MEDIATION", ServicesLink::kInProgress}};
    Launch();
    game->Run(30.0);
    EXPECT_FALSE(game->engine.IsSceneLoaded(1));
    auto* progress = Get<SplashProgress>("SplashCanvas");
    ASSERT_NE(progress, nullptr);
    // The step in progress comes first, then the failed ones. ANALYTICS succeeded, so it is named
    // in neither part.
    EXPECT_EQ(progress->status(), "STARTING MEDIATION  -  NOT AVAILABLE: ADS");
    // Two of the three steps have ended, one well and one badly, so the bar has moved but must not
    // look full.
    EXPECT_GT(progress->progress(), 0.3f);
    EXPECT_LT(progress->progress(), 1.0f);
    EXPECT_NEAR(Get<Image>("SplashCanvas/ProgressFill")->fillAmount, progress->progress(), 1e-6);

    // The bounded waits end the service steps; the start-up goes on from there.
    steps[2].status = ServicesLink::kFailed;
    // The overall status releases the splash even though two steps are marked failed: a failed
    // service does not keep the player out of the menu.
    servicesStatus = ServicesLink::kSuccessfull;
    ToMenu();
}

TEST_F(StartUp, DirectStartGoesIntoTheMissionWithoutTheMenu) {
    direct = true;
    Launch([] { PlayerPrefs::SetInt("_Level", 2); });
    bool menuSeen = false;
    auto mapLoaded = [this] { return game->engine.IsSceneLoaded(3) || game->engine.IsSceneLoaded(4); };
    // Stepped frame by frame so that a menu loaded only briefly on the way is still noticed. The
    // limit of 180 frames turns a map that never loads into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 60 * 3 && !mapLoaded(); ++i) {
        game->engine.Step();
        menuSeen = menuSeen || game->engine.IsSceneLoaded(1);
    }
    EXPECT_FALSE(menuSeen);
    ASSERT_TRUE(mapLoaded());
    game->Run(0.1);
    EXPECT_TRUE(game->engine.IsSceneLoaded(2)) << "the map adds the controller scene";
    EXPECT_TRUE(game->Active("LoadingCanvas/LoadScreenObject")) << "the overlay covers the map until play";
    EXPECT_EQ(gameStarts, 1);
    game->Run(1.5);
    EXPECT_FALSE(game->Active("LoadingCanvas/LoadScreenObject")) << "and goes when the mission starts";
}

TEST_F(StartUp, WithoutAPlacementPolicyTheMenuPathIsTaken) {
    // No value at all is a third case beside true and false, and it must end in the menu like
    // false.
    direct = std::nullopt;
    Launch();
    ToMenu();
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
}

// The overlay is switched by the delayed call, even with no delay: SetActive itself changes nothing.
TEST_F(StartUp, OverlaySwitchesOnlyThroughTheDelayedCall) {
    Launch();
    game->Run(0.1);
    GameObject* overlay = GameObject::Find("LoadingCanvas/LoadScreenObject");
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->activeSelf());
    LoadingScreen::SetActive(true, 0);
    EXPECT_FALSE(overlay->activeSelf());
    game->engine.Step();
    EXPECT_TRUE(overlay->activeSelf());
    LoadingScreen::SetActive(false, 0);
    EXPECT_TRUE(overlay->activeSelf());
    game->engine.Step();
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace

namespace {

// Services that take every request and never answer.
struct SilentServices : ls::StartupServices {
    void InitializeProgressionAnalytics() override {}
    void ConfigFireBase(ls::RemoteValues& rv) override {
        // The state is left at InProgress for good, so only the timeout can end this wait.
        rv.FirebaseInitialized = ls::InitializationProcess::InProgress;
    }
    void RequestRemoteConfigsUpdate() override {}
    bool IsRemoteConfigsReady() override { return false; }
    std::optional<std::string> GetRemoteConfigValue(const std::string&) override { return std::nullopt; }
    void SignIn(const std::string&) override {}
    // The callback is dropped without being called, so whoever waits for the configuration gets
    // neither data nor an error.
    void FetchAppConfig(std::function<void(const nlohmann::json&)>) override {}
};

// The real ad start-up, its services silent: the bounded waits run out, the splash says what it waits for
// and then what failed, and the menu still opens.
TEST_F(StartUp, SilentServicesStillReachTheMenuAndTheSplashSaysWhatFailed) {
    ServicesLink::ResetHooks();
    Launch();
    // Builds the splash scene without running a frame, so the silent services and the short
    // timeout are in place before the start-up's first update.
    game->engine.ApplyPendingLoads();
    RemoteValues* rv = RemoteValues::Instance.get();
    ASSERT_NE(rv, nullptr);
    rv->Services = std::make_shared<SilentServices>();
    // Two seconds per step lets the waits run out one after another well inside the 30 s allowed
    // below.
    rv->StartupStepTimeout = 2.0f;
    auto* progress = Get<SplashProgress>("SplashCanvas");
    ASSERT_NE(progress, nullptr);

    game->Run(2.0);
    EXPECT_EQ(progress->status(), "STARTING APP ANALYTICS");
    EXPECT_FALSE(game->engine.IsSceneLoaded(1));
    bool toldFailure = false;
    RunUntil(
        [&] {
            // Looked for on every poll and remembered, because the text changes as the steps go on
            // and the splash is left once the menu loads.
            toldFailure =
                toldFailure || progress->status().find("NOT AVAILABLE: APP ANALYTICS") != std::string::npos;
            return game->engine.IsSceneLoaded(1);
        },
        30.0);
    EXPECT_TRUE(toldFailure);
    ToMenu();
    EXPECT_EQ(OpenScreenName(), "MainMenuScreen");
}

}  // namespace
