#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/net/sandbox/SandboxServer.h"
#include "support/Process.h"

namespace {

using json = nlohmann::json;

// The game as a player runs it, headless, its ad server and remote documents on a sandbox server of the
// test's with short creatives: level 2 with the bullets given, and a scenario.
struct AdScenario : ::testing::Test {
    TempDir dir;
    std::unique_ptr<ls::SandboxServer> server;

    // The remote switches default to no dialog: the machine running the tests may have no network route.
    void Serve(const json& plan = json::object(), const json& app = {{"internetdialogue", false}}) {
        ls::SandboxServer::Options o;
        o.db = dir / "server.db";
        o.plan = plan;
        o.remote = {{"app", app}, {"progression", {{"AdTime", "20"}, {"AdType", "1"}, {"Mission_Mod", "2"}}}};
        o.creatives = json::array({
            {{"format", "AppOpen"},
             {"title", "Welcome back"},
             {"colour", "#1f6feb"},
             {"duration", 0},
             {"revenue", 0.004}},
            {{"format", "Banner"},
             {"title", "Test banner"},
             {"colour", "#2da44e"},
             {"duration", 0},
             {"revenue", 0.001}},
            {{"format", "SqaureBanner"},
             {"title", "Test square"},
             {"colour", "#bf8700"},
             {"duration", 0},
             {"revenue", 0.001}},
            {{"format", "Interstitial"},
             {"title", "Test interstitial"},
             {"colour", "#cf222e"},
             {"duration", 3},
             {"revenue", 0.01}},
            {{"format", "Rewarded"},
             {"title", "Test rewarded video"},
             {"colour", "#8250df"},
             {"duration", 3},
             {"revenue", 0.02}},
        });
        server = std::make_unique<ls::SandboxServer>(o);
        json services = json::parse(std::ifstream(std::string(LONGSHOT_CONTENT_DIR) + "/services.json"));
        for (const char* s : {"event", "progression", "attribution", "app"})
            services["analytics"][s] = server->BaseUrl() + "/analytics/" + s;
        services["adServer"] = server->BaseUrl() + "/ads";
        services["remoteConfig"] = server->BaseUrl() + "/remote/app";
        services["progressionRemoteConfig"] = server->BaseUrl() + "/remote/progression";
        services["timeouts"] = {{"connectMs", 500}, {"totalMs", 1500}};
        std::ofstream(dir / "services.json") << services.dump();
    }

    void Prefs(int bullets) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
        const std::string sql =
            "create table prefs(key text primary key, type text not null, value);"
            "insert into prefs values('IniSystemsValues','int',1),('Gold_','int',10000),('_Level','int',2),"
            "('Bullets_','int'," +
            std::to_string(bullets) + ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // `mode`: "--play" straight into the mission, or another runner option with the menus.
    ProcessResult Run(const std::string& steps, const std::string& mode = "--play") {
        std::ofstream(dir / "s.txt") << steps;
        return RunProcess({LONGSHOT_BINARY, "--headless", mode, "--data-dir", dir.path.string(), "--services",
                           dir / "services.json", "--scenario", dir / "s.txt"});
    }
    json Dump(const std::string& name) const {
        std::ifstream in(dir / name);
        return json::parse(in);
    }
    static const json* Component(const json& dump, const std::string& path, const std::string& type) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return &c;
        return nullptr;
    }
    static bool Active(const json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return o["active"].get<bool>();
        return false;
    }
    int StoredGold() const {
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select value from prefs where key = 'Gold_'", -1, &st, nullptr);
        const int gold = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return gold;
    }
    std::string Lose() const {
        // One bullet, one enemy down, one left: out of ammunition.
        return "wait 5.5\naim-at Enemy1\nfire-down\nframes 20\nfire-up\nwait 6\n";
    }
    std::string DumpStep(const std::string& name) const { return "dump " + (dir / name) + "\n"; }
};

TEST_F(AdScenario, WatchedReviveVideoRestoresBulletsAndHealth) {
    Serve();
    Prefs(1);
    const ProcessResult r =
        Run(Lose() + DumpStep("lost.json") + "click ScreensCanvas/LoseScreen/BtnLoseRevive\n" + "frames 2\n" +
            DumpStep("video.json") + "wait-real 4\n" + DumpStep("after.json") +
            "click AdsCanvas/FullScreenAd/CloseBtn\nframes 5\n" + DumpStep("closed.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json lost = Dump("lost.json");
    const json* gm = Component(lost, "GameManager", "GameManager");
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ((*gm)["gameplayState"], "Lose");
    ASSERT_EQ((*gm)["NumberOfBullets"], 0);
    const json video = Dump("video.json");
    const json* ad = Component(video, "AdsCanvas/FullScreenAd", "FullScreenAdView");
    ASSERT_NE(ad, nullptr) << "the rewarded video is on screen";
    EXPECT_EQ((*ad)["format"], "Rewarded");
    const json after = Dump("after.json");
    EXPECT_EQ((*Component(after, "GameManager", "GameManager"))["gameplayState"], "OnGoing");
    EXPECT_EQ((*Component(after, "GameManager", "GameManager"))["NumberOfBullets"], 1);
    const json* player = nullptr;
    for (const auto& o : after["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "ControllerManager") player = &c;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["CurrentHealth"], (*player)["MaxHealth"]);
    EXPECT_FALSE(Active(Dump("closed.json"), "AdsCanvas/FullScreenAd"));
}

TEST_F(AdScenario, ReviveVideoClosedEarlyGrantsNothing) {
    Serve();
    Prefs(1);
    const ProcessResult r =
        Run(Lose() + "click ScreensCanvas/LoseScreen/BtnLoseRevive\nwait-real 1\n" +
            "click AdsCanvas/FullScreenAd/CloseBtn\nwait-real 4\n" + DumpStep("after.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json after = Dump("after.json");
    const json* gm = Component(after, "GameManager", "GameManager");
    EXPECT_NE((*gm)["gameplayState"], "OnGoing");
    EXPECT_EQ((*gm)["NumberOfBullets"], 0);
    EXPECT_EQ((*Component(after, "AdSystems", "OnRewardedComplete"))["RewardsGranted"], 0);
}

TEST_F(AdScenario, NoFillAnywhereShowsTheMessageAndGrantsNothing) {
    Serve({{"routes",
            {{"/ads/primary/Rewarded", {{"fault", "nofill"}}},
             {"/ads/mediation/Rewarded", {{"fault", "nofill"}}}}}});
    Prefs(1);
    const ProcessResult r = Run(Lose() + "click ScreensCanvas/LoseScreen/BtnLoseRevive\nframes 2\n" +
                                DumpStep("asked.json") + "wait-real 4\n" + DumpStep("after.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    const json asked = Dump("asked.json");
    EXPECT_EQ(Component(asked, "AdsCanvas/FullScreenAd", "FullScreenAdView"), nullptr);
    const json* toast = Component(asked, "ToastCanvas/Toast/Text", "Text");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ((*toast)["text"], "No Video Available");
    const json after = Dump("after.json");
    EXPECT_EQ((*Component(after, "GameManager", "GameManager"))["NumberOfBullets"], 0);
}

TEST_F(AdScenario, WatchedClaimVideoDoublesTheGold) {
    Serve();
    Prefs(7);
    const ProcessResult r =
        Run("wait 5.5\naim-at Enemy1\nfire-down\nframes 20\nfire-up\nwait 1\naim-at "
            "Enemy2\nfire-down\nframes 20\n"
            "fire-up\nwait-real 20\nwait 6\n" +
            DumpStep("won.json") + "click ScreensCanvas/WinScreen/BtnWinClaimNext\nwait-real 4\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json won = Dump("won.json");
    const json* gm = Component(won, "GameManager", "GameManager");
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ((*gm)["gameplayState"], "Won");
    const int earned = (*gm)["TotalKillsRewards"].get<int>();
    ASSERT_GT(earned, 0);
    EXPECT_EQ(StoredGold(), 10000 + 2 * earned);
}

TEST_F(AdScenario, OfflineMachineGetsTheDialogAfterTheStartUpAndOkAsksForTheSettings) {
    Serve(json::object(), {{"internetdialogue", true}});
    Prefs(1);
    const ProcessResult r =
        Run("wait-real 8\n" + DumpStep("dialog.json") +
                "click SystemDialogCanvas/NoInternetDialog/Box/OkBtn\nframes 3\n" + DumpStep("ok.json"),
            "--offline");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Active(Dump("dialog.json"), "SystemDialogCanvas/NoInternetDialog"));
    EXPECT_FALSE(Active(Dump("ok.json"), "SystemDialogCanvas/NoInternetDialog"));
    std::ifstream log(dir / "log.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Network settings requested"), std::string::npos);
}

}  // namespace
