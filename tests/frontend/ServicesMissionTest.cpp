/*
 * Plays one mission to a win in the real binary, with its analytics sent to a server owned by the
 * test, then compares the events in the server's database with a catalogue. The services file, the
 * preferences and the scenario have to be written before the game starts, and the events are read
 * after it has exited. The check works both ways: each expected event is found once, and the total
 * leaves no room for others.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/net/sandbox/SandboxServer.h"
#include "support/Process.h"

namespace {

using json = nlohmann::json;

// The game on its own, its endpoints on a sandbox server of the test's: a mission won, and the server
// holds each service's reports of it.
TEST(ServicesMission, AWonMissionReachesTheServerWithTheCataloguesNamesAndParameters) {
    TempDir dir;
    ls::SandboxServer::Options o;
    o.db = dir / "server.db";
    ls::SandboxServer server(o);

    json services = json::parse(std::ifstream(std::string(LONGSHOT_CONTENT_DIR) + "/services.json"));
    // Only these four addresses are pointed at the test's server. The other endpoints keep their
    // shipped values, so their requests do not go to it.
    for (const char* s : {"event", "progression", "attribution", "app"})
        services["analytics"][s] = server.BaseUrl() + "/analytics/" + s;
    std::ofstream(dir / "services.json") << services.dump();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "create table prefs(key text primary key, type text not null, value);"
                           "insert into prefs values('IniSystemsValues','int',1),('Gold_','int',10000),"
                           "('_Level','int',2),('Bullets_','int',7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the game starts, so this connection holds no lock on the file the game is
    // about to use.
    sqlite3_close(db);
    auto shoot = [](const std::string& t) { return "aim-at " + t + "\nfire-down\nframes 20\nfire-up\n"; };
    // After the last shot the scenario waits in real time as well, because the reports travel over
    // HTTP and that does not follow the mission's clock.
    std::ofstream(dir / "s.txt") << "wait 5.5\n" + shoot("Enemy1") + "wait 1\n" + shoot("Enemy2") +
                                        "wait-real 20\nwait 6\nframes 600\n";
    const ProcessResult r =
        RunProcess({LONGSHOT_BINARY, "--headless", "--play", "--data-dir", dir.path.string(), "--services",
                    dir / "services.json", "--scenario", dir / "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::tuple<std::string, std::string, json>> stored;
    // Opened read-only, since the server object is still alive and the file is its own.
    ASSERT_EQ(sqlite3_open_v2((dir / "server.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select service, name, params from events order by time, rowid", -1, &st,
                                 nullptr),
              SQLITE_OK);
    // The column pointers are good only until the next step, so each row is copied into strings
    // and parsed JSON at once.
    while (sqlite3_step(st) == SQLITE_ROW)
        stored.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                            json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
    sqlite3_finalize(st);
    sqlite3_close(db);

    struct Expected {
        const char* service;
        const char* name;
        json params;  // "time" is checked for its form only
    };
    const Expected catalogue[] = {
        {"progression", "design", {{"event", "Game_Started"}}},
        {"event", "level_start", {{"level", 2}, {"level_type", "normal"}}},
        {"progression", "progression", {{"status", "Start"}, {"progression", "Start_Level_2"}}},
        {"event", "level_finish", {{"level", 2}, {"result", "win"}, {"level_type", "normal"}}},
        {"progression", "progression", {{"status", "Complete"}, {"progression", "Win_Level_2"}}},
        // The ad start-up's mediation loads, from the game's own sandbox ad server.
        {"progression",
         "ad",
         {{"action", "Loaded"}, {"type", "Interstitial"}, {"sdk", "med"}, {"placement", ""}}},
        {"progression",
         "ad",
         {{"action", "Loaded"}, {"type", "RewardedVideo"}, {"sdk", "med"}, {"placement", ""}}},
    };
    for (const Expected& e : catalogue) {
        int found = 0;
        for (const auto& [service, name, params] : stored) {
            if (service != e.service || name != e.name) continue;
            json p = params;
            // The time differs from run to run, so it is checked and then taken out of the copy
            // before the comparison. The lower limit of 5 fits a scenario that waits 5.5 before
            // its first shot.
            if (std::string(e.name) == "level_finish") {
                EXPECT_TRUE(p["time"].is_number_integer()) << p;
                EXPECT_GE(p["time"].get<int>(), 5);
                p.erase("time");
            }
            // Whole objects are compared, so a missing or an extra parameter is no match. The
            // result adds 0 or 1 to the count.
            found += p == e.params;
        }
        EXPECT_EQ(found, 1) << e.service << "/" << e.name << " " << e.params;
    }
    // The catalogue has seven distinct entries and each was matched once, so a total of seven
    // means that nothing else was stored.
    EXPECT_EQ(stored.size(), 7u);
}

}  // namespace
