/*
 * Runs the whole game headless against a local ad server that misbehaves according to a plan, and
 * checks that no fault holds up a frame or yields a reward without a video. FaultRun starts the
 * server, writes the services file the game reads, and steps the engine while recording wall time
 * against game time. For each fault the test waits for the start-up to finish, loses a mission,
 * presses the revive button and then looks at the ad, the reward count and the game state.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/OnRewardedComplete.h"
#include "ads/RemoteValues.h"
#include "frontend/GameServices.h"
#include "frontend/GameSetup.h"
#include "mission/GameManager.h"
#include "platform/ads/FullScreenAdView.h"
#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "player/ControllerManager.h"
#include "support/Process.h"
#include "support/SandboxServices.h"

using namespace ls;
using json = nlohmann::json;

namespace {

// Finds a port on which nothing listens. The address is zeroed, so bind is asked for port 0 and
// the system picks a free one; getsockname reads which, and closing the socket leaves it unused,
// so a connection there is refused. The result is in host byte order, ready to go into a URL.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// The whole game in-process, headless, its ad server a sandbox of the test's with a fault plan.
struct FaultRun : SandboxServices {
    TempDir dir;
    std::unique_ptr<HeadlessEngine> engine;
    double longestFrame = 0;
    // Wall time at the end of each frame against the game time then, to place the server's log in game time.
    std::vector<std::pair<std::chrono::steady_clock::time_point, double>> clock;

    // The plan assigns faults to routes of the sandbox server. With refused set, the server still
    // runs but the game is given an ad address where nobody answers.
    FaultRun(const json& plan, bool refused) {
        SandboxServer::Options o;
        o.plan = plan;
        o.remote = {{"app", {{"internetdialogue", false}}},
                    {"progression", {{"AdTime", "20"}, {"AdType", "1"}}}};
        o.creatives = Creatives({"Rewarded"}, 2);
        Start(o);
        for (const char* s : {"event", "progression", "attribution", "app"}) services["analytics"][s] = "";
        // Has to come after Start and before the file is written, because the game learns the
        // address from that file.
        if (refused) services["adServer"] = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ads";
        // An unanswered request lasts up to 5 s. The frame limit of 2.5 s at the end of the test
        // is chosen below that, so raise both together.
        services["timeouts"] = {{"connectMs", 1000}, {"totalMs", 5000}};
        Write(dir / "services.json");

        Application::SetHeadless(true);
        engine = std::make_unique<HeadlessEngine>();
        // The settings live in memory and are filled before the game is installed, so the start-up
        // finds a known player state and not that of an earlier run.
        engine->SetSettings(SettingsStore::OpenInMemory());
        PlayerPrefs::SetInt("IniSystemsValues", 1);
        PlayerPrefs::SetInt("_Level", 2);
        PlayerPrefs::SetInt("Bullets_", 7);
        InstallServices(*engine, dir / "services.json", dir.path);
        InstallGame(*engine, GameOptions{true, {}});
    }
    // The engine goes first, while the server in the base class and the temporary directory still
    // exist; both are destroyed only after this body has run.
    ~FaultRun() {
        engine.reset();
        Application::SetHeadless(false);
    }
    // Steps 60 frames per second of game time and drops a fraction of a frame: 0.5 s is 30 frames.
    // The duration of each step is taken from the wall clock, so a call that blocks shows up in
    // longestFrame.
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            engine->Step();
            clock.emplace_back(std::chrono::steady_clock::now(), engine->time());
            longestFrame = std::max(
                longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    // The game time of the frame during which a request reached the server.
    double GameTimeAt(std::chrono::steady_clock::time_point at) const {
        // The entries are in time order, so the first one ending at or after the request belongs
        // to the frame that was running. A request later than the last frame gets that frame's
        // time, and an empty record gives 0.
        for (const auto& [wall, game] : clock)
            if (wall >= at) return game;
        return clock.empty() ? 0 : clock.back().second;
    }
    // Game times of the server's requests on `path`, of `unit` when given.
    std::vector<double> RequestTimes(const std::string& path, const std::string& unit = "") const {
        std::vector<double> t;
        for (const auto& r : server->AdRequests())
            if (r.path == path && (unit.empty() || r.unit == unit)) t.push_back(GameTimeAt(r.at));
        return t;
    }
    // False when the object or its button is missing as well as when the click is not accepted, so
    // asserting on it covers all three.
    static bool Click(const std::string& path) {
        GameObject* g = GameObject::Find(path);
        Button* b = g ? g->GetComponent<Button>() : nullptr;
        return b && b->Click();
    }
};

}  // namespace

// The video column is the expected outcome: where it is true, the ad must appear, one reward be
// granted and play go on; otherwise no ad, no reward, and the game stays at the revive choice.
TEST(AdFaultTable, NoFaultFreezesAFrameOrGivesARewardWithoutAWatchedVideo) {
    struct Case {
        const char* name;
        json plan;
        bool refused;
        bool video;  // a video can be watched
    };
    const json everyAd = "/ads";
    // In the last row the first two primary rewarded requests fail and the third fills, while
    // mediation has nothing at all, so a video can come only from the third primary tier. A delay
    // of 200 ms is slow but well inside the timeout, so it still leads to a video.
    const Case cases[] = {
        {"no fill", {{"routes", {{"/ads", {{"fault", "nofill"}}}}}}, false, false},
        {"500", {{"routes", {{"/ads", {{"fault", "status"}, {"status", 500}}}}}}, false, false},
        {"slow", {{"routes", {{"/ads", {{"fault", "delay"}, {"ms", 200}}}}}}, false, true},
        {"never answers", {{"routes", {{"/ads", {{"fault", "silent"}}}}}}, false, false},
        {"malformed",
         {{"routes",
           {{"/ads/primary/Rewarded", {{"fault", "malformed"}}},
            {"/ads/mediation/Rewarded", {{"fault", "malformed"}}}}}},
         false,
         false},
        {"refused port", json::object(), true, false},
        {"fill after two failures",
         {{"routes",
           {{"/ads/primary/Rewarded", {{"fault", "nofill"}, {"count", 2}}},
            {"/ads/mediation/Rewarded", {{"fault", "nofill"}}}}}},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultRun run(c.plan, c.refused);
        // Until the start-up has ended and the rewarded chains have had their answers (or timeouts).
        auto settled = [] {
            // The start-up may end before the rewarded request is answered, so its callback is
            // awaited too, unless the primary network failed to start and will not report one.
            RemoteValues* rv = RemoteValues::Instance.get();
            return rv && rv->AllSDKInitialized == InitializationProcess::Successfull &&
                   (rv->AdmobIsInitialized == InitializationProcess::Failed ||
                    rv->AdmobRewardedCallBack != AdCallBack::None);
        };
        // Gives up after 120 rounds of half a second, which is 60 s of game time.
        for (int i = 0; i < 120 && !settled(); ++i) run.Run(0.5);
        ASSERT_TRUE(settled());
        run.Run(1.0);
        if (std::string(c.name) == "no fill") {
            // Every load fails: each wait before the next try of a kind doubles (2, 4, 8 s, ...).
            run.Run(16.0);
            // The unit names come from the game's own content file. The first rewarded tier opens
            // each chain, so filtering by it leaves one time per chain.
            json services = json::parse(std::ifstream(std::string(LONGSHOT_CONTENT_DIR) + "/services.json"));
            const std::string high = services["primary"]["rewarded"][0];
            for (const auto& times : {run.RequestTimes("/ads/mediation/Rewarded"),
                                      run.RequestTimes("/ads/primary/Rewarded", high)}) {
                ASSERT_GE(times.size(), 4u) << "three waits or more";
                // Requests at 0, 2, 6 and 14 s have gaps of 2, 4 and 8 s, each twice the one
                // before. The band from 1.6 to 2.4 leaves room for frame steps and network time.
                for (size_t i = 2; i < times.size(); ++i) {
                    const double before = times[i - 1] - times[i - 2], now = times[i] - times[i - 1];
                    // Guards the division below against two requests that came almost together.
                    ASSERT_GT(before, 0.5);
                    EXPECT_GT(now / before, 1.6) << "try " << i;
                    EXPECT_LT(now / before, 2.4) << "try " << i;
                }
            }
        }
        // From here on no scene is built, so a long frame can only be one that waited.
        run.longestFrame = 0;
        GameManager* gm = GameManager::instance.get();
        ASSERT_NE(gm, nullptr);
        // Losing with no bullets left leads to the screen that offers the revive; the 4 s that
        // follow let it appear.
        gm->NumberOfBullets = 0;
        gm->GameEnd_Lose(LoseType::OutOfAmmo);
        run.Run(4.0);
        ASSERT_TRUE(FaultRun::Click("ScreensCanvas/LoseScreen/BtnLoseRevive"));
        run.Run(0.1);
        GameObject* ad = GameObject::Find("AdsCanvas/FullScreenAd");
        EXPECT_EQ(ad != nullptr, c.video);
        if (ad) run.Run(3.0);
        run.Run(1.0);
        // Called by hand on top of what the network reported. The count must stay at 1 after a
        // watched video and at 0 without one.
        OnRewardedComplete::instance->GiveReward();  // a network calling back once more
        EXPECT_EQ(OnRewardedComplete::instance->RewardsGranted, c.video ? 1 : 0);
        EXPECT_EQ(gm->gameplayState, c.video ? GameplayState::OnGoing : GameplayState::Revive);
        EXPECT_EQ(RemoteValues::Instance->AllSDKInitialized, InitializationProcess::Successfull)
            << "the start-up ends whatever the ad server does";
        // A frame that waited for an answer would last as long as the request's timeout (5 s).
        EXPECT_LT(run.longestFrame, 2.5) << "a frame waited on the network";
        if (std::string(c.name) == "fill after two failures") {
            // The rewarded chain went high, medium, low on the server, the low one filling.
            std::vector<std::string> units;
            // Collected in the order of arrival. Only the first three are compared, because a
            // later load may add more.
            for (const auto& r : run.server->AdRequests())
                if (r.path == "/ads/primary/Rewarded") units.push_back(r.unit);
            ASSERT_GE(units.size(), 3u);
            json services = json::parse(std::ifstream(std::string(LONGSHOT_CONTENT_DIR) + "/services.json"));
            const auto& tiers = services["primary"]["rewarded"];
            EXPECT_EQ(units[0], tiers[0]);
            EXPECT_EQ(units[1], tiers[1]);
            EXPECT_EQ(units[2], tiers[2]);
        }
    }
}
