#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/Process.h"

// Int settings to store before a run, by key; a later pair wins over an earlier one.
using PrefValues = std::vector<std::pair<std::string, int>>;

// Creates the settings file the way the game keeps it, holding `prefs`.
inline void SeedPrefs(const std::string& file, const PrefValues& prefs) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "create table prefs(key text primary key, type text not null, value)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert or replace into prefs values(?, 'int', ?)", -1, &st, nullptr);
    for (const auto& [key, value] : prefs) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, value);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << key;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The stored value of `key`, whatever its type; `absent` when it is not there.
inline int StoredInt(const std::string& file, const std::string& key, int absent = -999) {
    sqlite3* db = nullptr;
    int v = absent;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return v;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select value from prefs where key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

// Every int setting as the game left it; absent keys are missing from the map.
inline std::map<std::string, long long> StoredInts(const std::string& file) {
    std::map<std::string, long long> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select key, value from prefs where type = 'int'", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

inline nlohmann::json Load(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// A scene dump's object by path, null when there is none.
inline const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}
inline bool Active(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    return o && (*o)["active"].get<bool>();
}
// The object's first component of `type`, null json when there is none.
inline nlohmann::json Component(const nlohmann::json& dump, const std::string& path,
                                const std::string& type) {
    if (const nlohmann::json* o = Object(dump, path))
        for (auto& c : (*o)["components"])
            if (c["type"] == type) return c;
    return nlohmann::json();
}

// The game binary, headless, on a fresh data folder of its own, driven by a scenario file and read back
// through the scene dumps it writes there and its settings file.
struct GameProcess {
    TempDir dir;

    // Writes `steps` to NAME.txt and gives the command line that plays them, with the runner `options`.
    std::vector<std::string> Args(const std::string& steps, const std::vector<std::string>& options = {},
                                  const std::string& name = "scenario") const {
        std::ofstream(dir / (name + ".txt")) << steps;
        std::vector<std::string> args{LONGSHOT_BINARY, "--headless", "--data-dir", dir.path.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--scenario");
        args.push_back(dir / (name + ".txt"));
        return args;
    }
    ProcessResult Run(const std::string& steps, const std::vector<std::string>& options = {}) const {
        return RunProcess(Args(steps, options));
    }
    // The file a "dump" step named `name` writes, the step itself, and what it wrote.
    std::string Dump(const std::string& name) const { return dir / (name + ".json"); }
    std::string DumpStep(const std::string& name) const { return "dump " + Dump(name) + "\n"; }
    nlohmann::json Load(const std::string& name) const { return ::Load(Dump(name)); }

    std::string Settings() const { return dir / "settings.db"; }
    void Seed(const PrefValues& prefs) const { SeedPrefs(Settings(), prefs); }
    int Stored(const std::string& key, int absent = -999) const { return StoredInt(Settings(), key, absent); }
    std::map<std::string, long long> Stored() const { return StoredInts(Settings()); }
};
