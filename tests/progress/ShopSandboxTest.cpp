#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/sandbox/SandboxServer.h"
#include "support/Process.h"

// The shop's videos as a player watches them: the game on its own, headless, with its ad server on a
// sandbox server of the test's (rewarded videos of 3 s), clicks only.
namespace {

using json = nlohmann::json;

const std::string kScreens = "MenuCanvas/Screens/";
const std::string kActions = kScreens + "ShopScreen/Panel/Actions/";
const std::string kAd = "AdsCanvas/FullScreenAd";

struct ShopSandbox : ::testing::Test {
    TempDir dir;
    std::unique_ptr<ls::SandboxServer> server;

    void SetUp() override {
        ls::SandboxServer::Options o;
        o.db = dir / "server.db";
        o.remote = {{"app", {{"internetdialogue", false}}},
                    {"progression", {{"AdTime", "20"}, {"AdType", "1"}, {"Mission_Mod", "2"}}}};
        o.creatives = json::array({
            {{"format", "Banner"},
             {"title", "Test banner"},
             {"colour", "#2da44e"},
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

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "create table prefs(key text primary key, type text not null, value);"
                               "insert into prefs values('IniSystemsValues','int',1),('Gold_','int',1000),"
                               "('_Level','int',2),('Bullets_','int',7),('_PrivacyPolicy','int',1),"
                               "('Characters0','int',1),('Hats0','int',1),('Guns0','int',1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ProcessResult Run(const std::string& steps) {
        std::ofstream(dir / "s.txt") << steps;
        return RunProcess({LONGSHOT_BINARY, "--headless", "--online", "--data-dir", dir.path.string(),
                           "--services", dir / "services.json", "--scenario", dir / "s.txt"});
    }
    std::string DumpStep(const std::string& name) const { return "dump " + (dir / (name + ".json")) + "\n"; }
    json Dump(const std::string& name) const {
        std::ifstream in(dir / (name + ".json"));
        return json::parse(in);
    }
    // Clicks `button`, then watches the video for `seconds` (past its end: the reward) and closes it.
    std::string Watch(const std::string& button, const std::string& name, double seconds = 4) const {
        return "click " + button + "\nframes 2\n" + DumpStep(name + "-on") + "wait-real " +
               std::to_string(seconds) + "\nclick " + kAd + "/CloseBtn\nframes 30\n" + DumpStep(name);
    }
    std::map<std::string, int> Stored() const {
        std::map<std::string, int> out;
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select key, value from prefs where type = 'int'", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    static const json* Find(const json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    static std::string Text(const json& dump, const std::string& path) {
        if (const json* o = Find(dump, path))
            for (const auto& c : (*o)["components"])
                if (c["type"] == "Text") return c["text"];
        return "(none)";
    }
    static bool Active(const json& dump, const std::string& path) {
        const json* o = Find(dump, path);
        return o && (*o)["active"].get<bool>();
    }
};

TEST_F(ShopSandbox, ASkinUnlocksAfterItsFourWatchedVideosAndAVideoClosedEarlyCountsNone) {
    // Marine, the sixth skin, takes four videos.
    std::string steps = "wait 5\nclick " + kScreens + "MainMenuScreen/ShopBtn\nframes 1\nclick " + kScreens +
                        "ShopScreen/Panel/SkinPanalButton\nclick " + kScreens +
                        "ShopScreen/Panel/SkinRow/Content/Item5\nframes 30\n" + DumpStep("offer") +
                        Watch(kActions + "VideoOnlyBtn", "early", 1);
    for (int i = 1; i <= 4; ++i) steps += Watch(kActions + "VideoOnlyBtn", "video" + std::to_string(i));
    const ProcessResult r = Run(steps);
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(Text(Dump("offer"), kActions + "VideoOnlyBtn/Text"), "4");
    EXPECT_TRUE(Active(Dump("early-on"), kAd)) << "the video came from the sandbox server";
    EXPECT_EQ(Text(Dump("early"), kActions + "VideoOnlyBtn/Text"), "4") << "closed before its end";
    for (const auto& [name, left] : std::vector<std::pair<std::string, std::string>>{
             {"video1", "3"}, {"video2", "2"}, {"video3", "1"}}) {
        EXPECT_TRUE(Active(Dump(name + "-on"), kAd)) << name;
        EXPECT_EQ(Text(Dump(name), kActions + "VideoOnlyBtn/Text"), left) << name;
    }
    const json done = Dump("video4");
    EXPECT_TRUE(Active(done, kActions + "PlayBtn")) << "unlocked and worn";
    EXPECT_FALSE(Active(done, kActions + "VideoOnlyBtn"));
    const auto stored = Stored();
    EXPECT_EQ(stored.at("Characters5"), 1);
    EXPECT_EQ(stored.at("Characters_Selected"), 5);
    EXPECT_EQ(stored.at("Characters5#_HasRewardUnlockValue_"), 1);
    EXPECT_EQ(stored.at("Gold_"), 1000);
}

TEST_F(ShopSandbox, FreeCoinsForAWatchedVideoAndNoneForAClosedOne) {
    const std::string menu = kScreens + "MainMenuScreen/";
    const ProcessResult r =
        Run("wait 5\n" + Watch(menu + "FreeCoinsBtn", "coins") + Watch(menu + "FreeCoinsBtn", "early", 1) +
            Watch(menu + "CashPackBtn", "pack"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string header = "MenuCanvas/Header/HeaderBase/HeaderCashText";
    EXPECT_EQ(Text(Dump("coins"), header), "1100");
    EXPECT_EQ(Text(Dump("early"), header), "1100");
    EXPECT_EQ(Text(Dump("pack"), header), "1600");
    EXPECT_EQ(Stored().at("Gold_"), 1600);
}

}  // namespace
