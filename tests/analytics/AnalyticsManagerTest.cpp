/*
 * Checks the exact events that the analytics code writes, read back from an outbox on disk. A test
 * calls the Send methods, and Events then steps the engine so that waiting events are committed
 * and returns those of four services in writing order. The clock moves a fixed 0.1 second per
 * step, so level times follow from counting steps. The pending-start flag and the manager instance
 * are static, so a second manager in the scene acts on the same state as the first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "ads/RemoteValues.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AppAnalytics.h"
#include "analytics/FAnalytics.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/FixedClock.h"
#include "platform/core/GameObject.h"
#include "platform/settings/SettingsStore.h"
#include "support/Process.h"

namespace {

using json = nlohmann::ordered_json;
using ls::AdFormat;
using ls::AnalyticsManager;
using ls::MissionOverValue;

struct Reported {
    std::string service, name;
    json params;
    // Parameters are held as ordered_json, whose objects compare key by key in sequence, so a
    // changed order of keys makes two events differ.
    bool operator==(const Reported& o) const {
        return service == o.service && name == o.name && params == o.params;
    }
};
// Lets the test framework print an event as readable text when a comparison fails, instead of its
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Reported& r) {
    return os << r.service << "/" << r.name << " " << r.params.dump();
}

// One kept analytics manager on an engine whose transport keeps every event in its outbox.
struct AnalyticsFixture : ::testing::Test {
    // Declared before the engine so that it is destroyed after it: the outbox file inside this
    // directory is then no longer in use when the directory goes.
    TempDir dir;
    ls::Engine engine;
    ls::AnalyticsTransport* transport = nullptr;
    AnalyticsManager* manager = nullptr;

    AnalyticsFixture() {
        engine.SetSettings(ls::SettingsStore::OpenInMemory());
        engine.SetClock(std::make_unique<ls::FixedClock>(0.1));
        transport = engine.AddModule<ls::AnalyticsTransport>(std::make_unique<ls::AnalyticsTransport>(
            ls::AnalyticsOutbox::Open(dir / "analytics.db"), nullptr, ls::AnalyticsTransport::Options{}));
        manager = ls::GameObject::Create("Analytics")->AddComponent<AnalyticsManager>();
        // Runs the manager's first frame, so that tests meet a component that is already set up.
        engine.Step();
    }
    std::vector<Reported> Events() {
        // Commits what the current frame has written. It also moves time on by 0.1 second, which
        // counts toward a level that is still running.
        engine.Step();
        std::vector<const ls::AnalyticsEvent*> all;
        // The outbox is asked one service at a time, so the lists have to be sorted by seq
        // afterwards to get back the order of writing. An event of a service not named here would
        // go unnoticed.
        for (const char* s : {"event", "progression", "attribution", "app"})
            for (const ls::AnalyticsEvent* e : transport->Outbox().Oldest(s, 1000)) all.push_back(e);
        std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
        std::vector<Reported> out;
        for (const ls::AnalyticsEvent* e : all) out.push_back({e->service, e->name, json::parse(e->params)});
        return out;
    }
};

TEST_F(AnalyticsFixture, LevelSevenLostAfterFortyTwoPointEightSeconds) {
    manager->SendLevelStart(7, "normal");
    // 428 steps of 0.1 second make 42.8 seconds. The event carries 42, so the time is cut to whole
    // seconds and not rounded up to 43.
    for (int i = 0; i < 428; ++i) engine.Step();
    manager->SendLevelEnd(MissionOverValue::lose, "normal");
    EXPECT_EQ(Events(),
              (std::vector<Reported>{
                  {"event", "level_start", {{"level", 7}, {"level_type", "normal"}}},
                  {"progression", "progression", {{"status", "Start"}, {"progression", "Start_Level_7"}}},
                  {"event",
                   "level_finish",
                   {{"level", 7}, {"result", "lose"}, {"time", 42}, {"level_type", "normal"}}},
                  {"progression", "progression", {{"status", "Fail"}, {"progression", "Lose_Level_7"}}},
              }));
    EXPECT_TRUE(ls::Debug::HistoryContains(
        "Level_Finished : \nlevel :- 7\nresult :- lose\ntime :- 42\nlevel_type :- normal\n"));
    // The end clears both the pending flag and the timer; otherwise the next start would be
    // ignored or its time would begin too high.
    EXPECT_FALSE(AnalyticsManager::LevelStartEventIsSent);
    EXPECT_EQ(manager->timer, 0.0f);
}

TEST_F(AnalyticsFixture, EachEndOfALevel) {
    struct Case {
        MissionOverValue value;
        const char* result;
        std::vector<Reported> progression;
    };
    // Winning and losing each add a progression event after level_finish. Leaving sends
    // level_finish alone, hence the empty list.
    const Case cases[] = {
        {MissionOverValue::Win,
         "win",
         {{"progression", "progression", {{"status", "Complete"}, {"progression", "Win_Level_3"}}}}},
        {MissionOverValue::lose,
         "lose",
         {{"progression", "progression", {{"status", "Fail"}, {"progression", "Lose_Level_3"}}}}},
        {MissionOverValue::leave, "leave", {}},
    };
    for (const Case& c : cases) {
        // Events of earlier rounds stay in the outbox. The win round writes four, so the lose
        // round starts with before at 4 and drops those four from what it compares.
        const size_t before = Events().size();
        manager->SendLevelStart(3, "normal");
        manager->SendLevelStart(4, "normal");  // a second start while one is pending is ignored
        manager->SendLevelEnd(c.value, "normal");
        manager->SendLevelEnd(c.value, "normal");  // and an end without a start
        std::vector<Reported> got = Events();
        got.erase(got.begin(), got.begin() + static_cast<long>(before));
        // No step runs between start and end, so the time is 0. The level stays 3 because the
        // second start must not replace the pending one.
        std::vector<Reported> want = {
            {"event", "level_start", {{"level", 3}, {"level_type", "normal"}}},
            {"progression", "progression", {{"status", "Start"}, {"progression", "Start_Level_3"}}},
            {"event",
             "level_finish",
             {{"level", 3}, {"result", c.result}, {"time", 0}, {"level_type", "normal"}}}};
        want.insert(want.end(), c.progression.begin(), c.progression.end());
        EXPECT_EQ(got, want) << c.result;
    }
}

TEST_F(AnalyticsFixture, QuittingDuringAMissionLeavesItQuittingInTheMenuDoesNot) {
    ls::Debug::ClearHistory();
    manager->OnApplicationQuit();
    // Without a pending level the quit has nothing to finish and writes no event.
    EXPECT_TRUE(Events().empty());
    manager->SendLevelStart(5, "normal");
    // The start wrote two events and the quit adds a level_finish but no progression event, three
    // in all. They are counted before Events is called, because its step would commit them anyway
    // and hide a quit that only queued them.
    manager->OnApplicationQuit();
    // The quit commits at once: the events are in the outbox before the frame ends.
    EXPECT_EQ(transport->Outbox().Count(), 3u);
    EXPECT_EQ(Events().back(),
              (Reported{"event",
                        "level_finish",
                        {{"level", 5}, {"result", "leave"}, {"time", 0}, {"level_type", "normal"}}}));
}

TEST_F(AnalyticsFixture, RewardAdsErrorsAndGameStart) {
    manager->SendRewardedVideoEvent("Shop Item On Reward : Hats 3");
    // The network becomes the parameter's key and the stage its value, so Mediation with ShowCall
    // is written as "mediation": "Call".
    manager->SendAdsEvent(ls::AdsType::Mediation, ls::AdsCall::ShowCall);
    manager->SendAdsEvent(ls::AdsType::Admob, ls::AdsCall::Impression);
    manager->SendErrorsEvent("Error On MobileAds.Initialize: boom");
    manager->GameStartEvent();
    EXPECT_EQ(Events(),
              (std::vector<Reported>{
                  {"event", "rewarded_video", {{"videotype", "Shop Item On Reward : Hats 3"}}},
                  {"event", "ads_intersitial", {{"mediation", "Call"}}},
                  {"event", "ads_intersitial", {{"admob", "Impression"}}},
                  {"event", "all_try_catch_erros", {{"errors", "Error On MobileAds.Initialize: boom"}}},
                  {"progression", "design", {{"event", "Game_Started"}}},
              }));
    EXPECT_TRUE(ls::Debug::HistoryContains("Rewarded Video Type: Shop Item On Reward : Hats 3"));
    EXPECT_TRUE(ls::Debug::HistoryContains("All Try Catch Errors: Error On MobileAds.Initialize: boom"));
}

TEST_F(AnalyticsFixture, PaidEventsOfBothNetworks) {
    // AdMob reports its value in millionths of the currency unit, so 12345 stands for about
    // 0.012345. The mediation revenue below is already in whole units and passes through
    // unchanged.
    manager->PaidEventAdmob({12345, "USD", 0}, AdFormat::Banner);
    manager->PaidEventMediation({"AppLovin", "fd55911ea2cbd390", "INTER", 0.0125}, AdFormat::Interstitial);
    // 9 is no known format. Its revenue is still sent, with "null" in place of the format's name.
    manager->PaidEventAdmob({1, "USD", 0}, static_cast<AdFormat>(9));
    const std::vector<Reported> got = Events();
    // Each paid call writes a pair, first the revenue and then an empty Ads_Impression. Three
    // calls make six events, with the revenues at 0, 2 and 4.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].name, "ad_revenue");
    EXPECT_EQ(got[0].params["monetization_network"], "simple_admob");
    EXPECT_EQ(got[0].params["mediation_network"], "GoogleAdMob");
    // Divided as float and then widened, as the exact comparison needs the same rounding; the
    // double 0.012345 would differ in its last digits.
    EXPECT_EQ(got[0].params["revenue"].get<double>(), static_cast<double>(12345 / 1000000.0f));
    EXPECT_EQ(got[0].params["currency"], "USD");
    EXPECT_EQ(got[0].params["extra"], (json{{"ad_format", "admob_Banner"}}));
    EXPECT_EQ(got[1], (Reported{"attribution", "Ads_Impression", json::object()}));
    EXPECT_EQ(got[2].params["monetization_network"], "AppLovin");
    EXPECT_EQ(got[2].params["mediation_network"], "ApplovinMax");
    EXPECT_EQ(got[2].params["revenue"].get<double>(), 0.0125);
    EXPECT_EQ(got[2].params["extra"],
              (json{{"ad_format", "applovin_Interstitial"}, {"ad_unit_name", "fd55911ea2cbd390"}}));
    EXPECT_EQ(got[3].name, "Ads_Impression");
    EXPECT_EQ(got[4].params["extra"]["ad_format"], "admob_null");
}

TEST_F(AnalyticsFixture, TheTimerRunsOnScaledTime) {
    manager->SendLevelStart(1, "normal");
    // The 50 steps at scale 0 add nothing, and 40 steps of 0.1 second at half scale add 2.0. The
    // tolerance allows for rounding while the float adds up.
    engine.timeScale = 0.0f;
    for (int i = 0; i < 50; ++i) engine.Step();
    engine.timeScale = 0.5f;
    for (int i = 0; i < 40; ++i) engine.Step();
    EXPECT_NEAR(manager->timer, 2.0f, 1e-3f);
}

TEST_F(AnalyticsFixture, ADuplicateManagerRemovesItselfAndClearsThePendingStart) {
    manager->SendLevelStart(2, "normal");
    auto* copy = ls::GameObject::Create("Copy")->AddComponent<AnalyticsManager>();
    // The copy is destroyed during the steps below, which would leave the raw pointer dangling.
    // The Ref reads as empty once its object is gone.
    ls::Ref<AnalyticsManager> ref(copy);
    engine.Step();
    engine.Step();
    EXPECT_FALSE(ref.get());
    EXPECT_EQ(AnalyticsManager::Instance.get(), manager);
    // The flag is shared, so the copy clears it for the kept manager as well. Level 2 no longer
    // counts as pending, and an end sent for it now would be ignored.
    EXPECT_FALSE(AnalyticsManager::LevelStartEventIsSent);
}

TEST_F(AnalyticsFixture, DependencyCheckReportsThroughTheStartUpStatus) {
    auto* rv = ls::GameObject::Create("Remote")->AddComponent<ls::RemoteValues>();
    auto* fa = rv->gameObject()->AddComponent<ls::FAnalytics>();
    engine.Step();
    // Switched off first, so finding it on at the end shows that the dependency check turned it
    // on.
    ls::AppAnalytics::SetAnalyticsCollectionEnabled(false);
    fa->ConfigFireBase();
    // The check finishes on another thread, which is why the status is read through an atomic_ref.
    // The loop gives up after 200 rounds, so a check that never answers fails the test and does
    // not hang it.
    for (int i = 0; i < 200 && std::atomic_ref<ls::InitializationProcess>(rv->FirebaseInitialized).load() ==
                                   ls::InitializationProcess::InProgress;
         ++i) {
        // The other thread needs real time, and the fixed clock supplies none, so each round
        // sleeps before it steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Step();
    }
    EXPECT_EQ(rv->FirebaseInitialized, ls::InitializationProcess::Successfull);
    EXPECT_NE(fa->app.load(), nullptr);
    EXPECT_TRUE(ls::AppAnalytics::AnalyticsCollectionEnabled());
    // The 3 passed in does not appear in the event, whose percent is 0.4.
    fa->LogFirebaseEvent(3.0f);
    EXPECT_EQ(Events().back(), (Reported{"app", "progress", {{"percent", 0.4}}}));
}

}  // namespace
