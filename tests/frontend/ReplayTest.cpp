#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/sandbox/SandboxServer.h"
#include "support/GameProcess.h"
#include "support/Process.h"
#include "support/SandboxServices.h"

// Missions recorded by the headless runner against the game's own sandbox services, then replayed from
// the recording alone: the replay must end in the state the recorded run did.
namespace {

using nlohmann::json;

void SeedSettings(const std::filesystem::path& file, int bullets) {
    SeedPrefs(file.string(),
              {{"IniSystemsValues", 1}, {"Gold_", 10000}, {"_Level", 2}, {"Bullets_", bullets}});
}

json Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// The one field measured on the wall clock of the run itself.
json WithoutRealTime(json dump) {
    dump.erase("realTime");
    return dump;
}

std::string GameplayState(const json& dump) {
    for (auto& o : dump["objects"])
        if (o["path"] == "GameManager")
            for (auto& c : o["components"])
                if (c["type"] == "GameManager") return c["gameplayState"];
    return "";
}

std::string Shoot(const std::string& target) {
    return "aim-at " + target + "\nfire-down\nframes 20\nfire-up\n";
}

struct Case {
    const char* name;
    int bullets;
    std::string scenario;
    const char* state;  // how the recorded mission stands at the end
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ReplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayTest, TheReplayEndsInTheRecordedState) {
    const Case& c = GetParam();
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    SeedSettings(dir.path / "data" / "settings.db", c.bullets);
    std::ofstream(dir / "s.txt") << c.scenario;
    const ProcessResult rec =
        RunProcess({LONGSHOT_BINARY, "--headless", "--play", "--data-dir", dir / "data", "--scenario",
                    dir / "s.txt", "--record", dir / "run.rec", "--dump", dir / "recorded.json"});
    ASSERT_EQ(rec.status, 0) << rec.err;
    const json recorded = Load(dir.path / "recorded.json");
    ASSERT_EQ(GameplayState(recorded), c.state);

    const ProcessResult rep =
        RunProcess({LONGSHOT_BINARY, "--replay", dir / "run.rec", "--dump", dir / "replayed.json"});
    ASSERT_EQ(rep.status, 0) << rep.err;
    const json replayed = Load(dir.path / "replayed.json");
    EXPECT_EQ(replayed["frame"], recorded["frame"]);
    EXPECT_TRUE(WithoutRealTime(replayed) == WithoutRealTime(recorded)) << "the replay ended elsewhere";
}

INSTANTIATE_TEST_SUITE_P(
    Missions, ReplayTest,
    ::testing::Values(
        Case{"Won", 7, "wait 5.5\n" + Shoot("Enemy1") + "wait 1\n" + Shoot("Enemy2") + "wait 6\n", "Won"},
        Case{"Lost", 1, "wait 5.5\n" + Shoot("Enemy1") + "wait 6\n", "Lose"},
        // Lost, then the revive video watched to its end: the mission goes on.
        Case{"Revived", 1,
             "wait 5.5\n" + Shoot("Enemy1") +
                 "wait 6\nclick ScreensCanvas/LoseScreen/BtnLoseRevive\nframes 2\nwait-real 16\n"
                 "click AdsCanvas/FullScreenAd/CloseBtn\nframes 30\n",
             "OnGoing"}),
    [](const auto& info) { return std::string(info.param.name); });

// Recorded against a server of the test's with faults that make the game wait and retry (slow fills, no
// fill, failed uploads with their back-off): the replay ends the same without sending it anything.
TEST(Replay, AsksNoServerAndFollowsTheRecordedFaults) {
    TempDir dir;
    ls::SandboxServer::Options o;
    ls::SandboxServer::LoadData(std::string(LONGSHOT_CONTENT_DIR) + "/sandbox.json", o);
    o.plan = json::parse(R"({"routes": {"/analytics": {"fault": "status", "status": 500, "count": 3},
                                        "/ads/primary/Interstitial": {"fault": "delay", "ms": 120},
                                        "/ads/mediation/Rewarded": {"fault": "nofill", "count": 1},
                                        "/remote/progression": {"fault": "delay", "ms": 60}}})");
    SandboxServices back;
    back.Start(o);
    // Retries a few milliseconds apart, so the failed uploads are sent again while the mission runs.
    back.services["upload"] = {{"backoffStartMs", 5}, {"backoffMaxMs", 40}};
    back.Write(dir / "services.json");
    std::filesystem::create_directories(dir / "data");
    SeedSettings(dir.path / "data" / "settings.db", 7);
    std::ofstream(dir / "s.txt") << "wait 5.5\n" + Shoot("Enemy1") + "wait 1\n" + Shoot("Enemy2") +
                                        "wait 6\n";
    const ProcessResult rec = RunProcess({LONGSHOT_BINARY, "--headless", "--play", "--data-dir", dir / "data",
                                          "--services", dir / "services.json", "--scenario", dir / "s.txt",
                                          "--record", dir / "run.rec", "--dump", dir / "recorded.json"});
    ASSERT_EQ(rec.status, 0) << rec.err;
    const long long asked = back.server->RequestCount();
    ASSERT_GT(back.server->EventCount(), 0) << "the uploads never got through after their failures";

    const ProcessResult rep = RunProcess({LONGSHOT_BINARY, "--services", dir / "services.json", "--replay",
                                          dir / "run.rec", "--dump", dir / "replayed.json"});
    ASSERT_EQ(rep.status, 0) << rep.err;
    EXPECT_EQ(back.server->RequestCount(), asked) << "the replay sent requests";
    const json recorded = Load(dir.path / "recorded.json"), replayed = Load(dir.path / "replayed.json");
    EXPECT_EQ(GameplayState(recorded), "Won");
    EXPECT_TRUE(WithoutRealTime(replayed) == WithoutRealTime(recorded)) << "the replay ended elsewhere";
}

// The check can fail: a recording made on other content is refused by name, before anything runs.
TEST(Replay, AChangedContentFileIsDetected) {
    TempDir dir;
    std::filesystem::copy(LONGSHOT_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
    const ProcessResult rec =
        RunProcess({LONGSHOT_BINARY, "--headless", "--content", dir / "content", "--data-dir", dir / "data",
                    "--frames", "30", "--record", dir / "run.rec"});
    ASSERT_EQ(rec.status, 0) << rec.err;
    const ProcessResult same =
        RunProcess({LONGSHOT_BINARY, "--content", dir / "content", "--replay", dir / "run.rec"});
    ASSERT_EQ(same.status, 0) << same.err;

    // One byte more in one file is enough.
    std::ofstream(dir.path / "content" / "missions.json", std::ios::app) << " ";
    const ProcessResult changed =
        RunProcess({LONGSHOT_BINARY, "--content", dir / "content", "--replay", dir / "run.rec"});
    EXPECT_EQ(changed.status, 6);
    EXPECT_NE(changed.err.find("content-differs"), std::string::npos) << changed.err;
}

TEST(Replay, AChangedServicesFileIsDetected) {
    TempDir dir;
    std::filesystem::copy_file(std::string(LONGSHOT_CONTENT_DIR) + "/services.json", dir / "services.json");
    const ProcessResult rec =
        RunProcess({LONGSHOT_BINARY, "--headless", "--services", dir / "services.json", "--data-dir",
                    dir / "data", "--frames", "30", "--record", dir / "run.rec"});
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::ofstream(dir / "services.json", std::ios::app) << "\n";
    const ProcessResult changed =
        RunProcess({LONGSHOT_BINARY, "--services", dir / "services.json", "--replay", dir / "run.rec"});
    EXPECT_EQ(changed.status, 6);
    EXPECT_NE(changed.err.find("services-differs"), std::string::npos) << changed.err;
}

}  // namespace
