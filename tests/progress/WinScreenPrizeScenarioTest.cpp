#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Process.h"

// The win screen's prize played by the headless runner, checked through the scene dump and the stored
// settings.
namespace {

using nlohmann::json;
const std::string kPopUp = "ScreensCanvas/WinScreenRewards";

json Load(const std::string& file) {
    std::ifstream in(file);
    return json::parse(in);
}

const json* Object(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

bool Active(const json& dump, const std::string& path) {
    const json* o = Object(dump, path);
    return o && (*o)["active"].get<bool>();
}

json Component(const json& dump, const std::string& path, const std::string& type) {
    if (const json* o = Object(dump, path))
        for (auto& c : (*o)["components"])
            if (c["type"] == type) return c;
    return json();
}

std::string Shoot(const std::string& target) {
    return "aim-at " + target + "\nfire-down\nframes 20\nfire-up\n";
}

// Wins a mission with one enemy and leaves the win screen with Next.
std::string WinAndNext() {
    return "wait 5.5\n" + Shoot("Enemy1") +
           "wait-real 20\nwait 6\nclick ScreensCanvas/WinScreen/BtnWinNext\nframes 2\n";
}

// A data folder with the stored progress given, and a copy of the content.
struct PrizeMission {
    TempDir dir;

    explicit PrizeMission(const std::vector<std::pair<std::string, int>>& prefs) {
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, dir / "content",
                              std::filesystem::copy_options::recursive);

        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(Settings().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "create table prefs(key text primary key, type text not null, value)", nullptr,
                     nullptr, nullptr);
        std::vector<std::pair<std::string, int>> all = {
            {"IniSystemsValues", 1}, {"Gold_", 10000}, {"Bullets_", 7}};
        all.insert(all.end(), prefs.begin(), prefs.end());
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert or replace into prefs values(?, 'int', ?)", -1, &st, nullptr);
        for (auto& [key, value] : all) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, value);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ProcessResult Run(const std::string& scenario) {
        std::ofstream(dir / "scenario.txt") << scenario;
        return RunProcess({LONGSHOT_BINARY, "--headless", "--play", "--data-dir", dir.path.string(),
                           "--content", dir / "content", "--scenario", dir / "scenario.txt"});
    }
    std::string Dump(const std::string& name) { return dir / (name + ".json"); }
    std::string Settings() { return dir / "settings.db"; }
    int Stored(const std::string& key) {
        sqlite3* db = nullptr;
        int v = -999;
        if (sqlite3_open_v2(Settings().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return v;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select value from prefs where key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }
};

std::string PrizeText(const json& dump) {
    return Component(dump, kPopUp + "/RewardsToShowText", "Text")["text"].get<std::string>();
}

TEST(WinScreenPrize, TheFirstWinGivesTheFirstPrizeFreeAndGoesToTheMenu) {
    PrizeMission m({{"_Level", 1}});
    const ProcessResult r = m.Run(WinAndNext() + "dump " + m.Dump("prize") + "\nclick " + kPopUp +
                                  "/FreeClaimRewardButton\nwait-real 3.5\ndump " + m.Dump("menu") + "\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const json prize = Load(m.Dump("prize"));
    EXPECT_FALSE(Active(prize, "ScreensCanvas/WinScreen"));
    ASSERT_TRUE(Active(prize, kPopUp));
    EXPECT_TRUE(Active(prize, kPopUp + "/FreeClaimRewardButton"));
    EXPECT_FALSE(Active(prize, kPopUp + "/ClaimRewardButton"));
    EXPECT_FALSE(Active(prize, kPopUp + "/ClaimNoThanks"));
    // The first prize of the shipped sequence: the Boonie Cap, hat 1.
    EXPECT_EQ(PrizeText(prize), "YOU UNLOCKED A NEW HAT");
    EXPECT_EQ(Component(prize, kPopUp + "/RewardsToShowImage", "Image")["sprite"], "hat_cap");
    const int reward = Component(prize, "GameManager", "GameManager")["TotalKillsRewards"].get<int>();

    const json menu = Load(m.Dump("menu"));
    EXPECT_EQ(menu["scenes"], json::array({1}));
    EXPECT_EQ(m.Stored("Hats1"), 1);
    EXPECT_EQ(m.Stored("Hats_Selected"), 1);
    EXPECT_EQ(m.Stored("_$RewardsListValue"), 1);
    EXPECT_EQ(m.Stored("Gold_"), 10000 + reward);
}

TEST(WinScreenPrize, APrizeAlreadyOwnedGivesAFallbackThePlayerDoesNotOwn) {
    // The first prize (hat 1) is owned, and so is every item of the fallback list: only its coins are left.
    PrizeMission m({{"_Level", 1}, {"Hats1", 1}, {"Hats2", 1}, {"Characters2", 1}, {"Guns2", 1}});
    const ProcessResult r = m.Run(WinAndNext() + "dump " + m.Dump("prize") + "\nclick " + kPopUp +
                                  "/FreeClaimRewardButton\nwait-real 3.5\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const json prize = Load(m.Dump("prize"));
    ASSERT_TRUE(Active(prize, kPopUp));
    const json offered = Component(prize, kPopUp, "WinScreenRewardsScript")["CurrentReward"];
    EXPECT_EQ(offered["RewardTypeIs"], 3);
    const int coins = offered["RewardsIfCoinsAmmount"].get<int>();
    EXPECT_TRUE(coins == 500 || coins == 1500) << coins;
    EXPECT_EQ(PrizeText(prize), "YOU GOT COINS STASH OF " + std::to_string(coins));
    const int reward = Component(prize, "GameManager", "GameManager")["TotalKillsRewards"].get<int>();
    EXPECT_EQ(m.Stored("Gold_"), 10000 + reward + coins);
    EXPECT_EQ(m.Stored("Hats_Selected"), -999);  // never written: nothing was equipped
    EXPECT_EQ(m.Stored("_$RewardsListValue"), 1);
}

}  // namespace
