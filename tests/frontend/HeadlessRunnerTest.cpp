/*
 * Runs the built game binary headless in a throwaway data folder and judges it from outside: by
 * exit status, by what it prints to stderr, by the rows left in settings.db and by JSON scene
 * dumps. Tests that need input or a dump write a scenario file with one step per line and pass it
 * with --scenario; simpler ones give --frames. The helpers turn the settings table and the dumps
 * into values that can be compared. The tests also pin the exit codes: 0 for success, 1 for a
 * failed --dump, 2 for usage, 3 for a bad scenario step and 4 for bad content.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace {

// Each row becomes one "type:value" string under its key, so a single comparison checks both: the
// row Gold_, int, 10000 gives "int:10000". A file that cannot be opened or queried gives an empty
// map. Callers look keys up with operator[], which yields an empty string for a missing key, so an
// absent row fails the comparison instead of crashing the test.
std::map<std::string, std::string> ReadPrefs(const std::string& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select key, type, value from prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            out[key] = type + ":" + reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        }
    }
    // The statement is finalized before the connection closes, because sqlite3_close refuses a
    // connection that still has live statements. After a failed prepare `st` is null, which
    // sqlite3_finalize accepts as a no-op.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the child process starts. An existing file is truncated.
void WriteFile(const std::string& file, const std::string& text) {
    std::ofstream(file) << text;
}

TEST(HeadlessRunner, FreshStartWritesFirstRunValues) {
    TempDir dir;
    const ProcessResult r =
        RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "30", "--data-dir", dir.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto prefs = ReadPrefs(dir / "settings.db");
    EXPECT_EQ(prefs["IniSystemsValues"], "int:1");
    EXPECT_EQ(prefs["Gold_"], "int:10000");
    EXPECT_EQ(prefs["_Level"], "int:1");
    EXPECT_EQ(prefs["Bullets_"], "int:7");
    // The three lists share one key scheme: "Hats0" is 1, "Hats1" is 0 and "Hats_Selected" is 0
    // after a first run.
    for (const char* list : {"Characters", "Hats", "Guns"}) {
        EXPECT_EQ(prefs[std::string(list) + "0"], "int:1") << list;
        EXPECT_EQ(prefs[std::string(list) + "1"], "int:0") << list;
        EXPECT_EQ(prefs[std::string(list) + "_Selected"], "int:0") << list;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "log.txt"));
}

TEST(HeadlessRunner, GarbageSettingsFileStartsCleanlyWithDefaults) {
    TempDir dir;
    // SQLite recognises a database by its header bytes. A file that opens with 4096 copies of one
    // other byte does not have them, so the game finds a file it cannot use as settings.
    WriteFile(dir / "settings.db", std::string(4096, '\x5a') + "not a database");
    const ProcessResult r =
        RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "30", "--data-dir", dir.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("moved to"), std::string::npos) << r.err;
    // This reads the original path, so it passes when a new, working database has taken the place
    // of the garbage.
    EXPECT_EQ(ReadPrefs(dir / "settings.db")["Gold_"], "int:10000");
    bool movedAside = false;
    // rfind with position 0 tests for a prefix, so whatever follows "settings.db.corrupt" in the
    // name is accepted. The flag gathers the result over the whole folder.
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        movedAside |= e.path().filename().string().rfind("settings.db.corrupt", 0) == 0;
    EXPECT_TRUE(movedAside);
}

// Finds the object at `path` in a scene dump.
const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    // The result points into `dump`, so the parsed document must outlive it; callers keep it in a
    // named variable. The const operator[] cannot add a missing key, so the dump must have
    // "objects". The first match wins.
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// A missing object and an object without a Text component both give "(none)", which a failed
// comparison shows as something different from a label that is really empty.
std::string TextOf(const nlohmann::json& dump, const std::string& path) {
    if (const nlohmann::json* o = Object(dump, path))
        for (const auto& c : (*o)["components"])
            if (c["type"] == "Text") return c["text"];
    return "(none)";
}

// A second connection plays the other program. It changes the stored values, then holds the
// database locked for the whole run, so the game has to show progress it cannot save.
TEST(HeadlessRunner, SettingsFileHeldByAnotherProgramStillShowsTheStoredProgress) {
    TempDir dir;
    // A short first run creates the prefs table and its rows; without them the UPDATE statements
    // below would have nothing to change.
    ASSERT_EQ(
        RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "5", "--data-dir", dir.path.string()}).status,
        0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
    // Order matters here. The two updates run outside a transaction, so each commits at once, and
    // the exclusive transaction begins after them. The later ROLLBACK therefore ends the lock but
    // leaves 777 and 5 stored.
    ASSERT_EQ(sqlite3_exec(other,
                           "UPDATE prefs SET value = 777 WHERE key = 'Gold_';"
                           "UPDATE prefs SET value = 5 WHERE key = '_Level';"
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    // Two dumps bracket the life of the notice: it must still be up in held.json, taken four
    // seconds after the click, and be gone in later.json, seven real seconds on.
    WriteFile(dir / "s.txt", "wait 1\nclick SplashCanvas/PrivacyScreen/Box/AcceptBtn\nwait 4\ndump " +
                                 (dir / "held.json") + "\nwait-real 7\ndump " + (dir / "later.json") + "\n");
    const ProcessResult r = RunProcess(
        {LONGSHOT_BINARY, "--headless", "--data-dir", dir.path.string(), "--scenario", dir / "s.txt"});
    // The lock is released before the first assertion on the run, since a failing ASSERT returns
    // from the test at once. The final ReadPrefs also needs the file free.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    ASSERT_EQ(r.status, 0) << r.err;

    const nlohmann::json held = nlohmann::json::parse(std::ifstream(dir / "held.json"));
    // 777 and level 5 differ from the first-run values 10000 and 1, so a fall back to defaults
    // would show up here.
    EXPECT_EQ(TextOf(held, "MenuCanvas/Header/HeaderBase/HeaderCashText"), "777");
    EXPECT_EQ(TextOf(held, "MenuCanvas/Screens/MainMenuScreen/LevelText"), "LEVEL 5");
    const nlohmann::json* notice = Object(held, "NoticeCanvas/SaveNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE((*notice)["active"].get<bool>()) << "the player is told on screen";
    EXPECT_EQ(TextOf(held, "NoticeCanvas/SaveNotice/Title"), "PROGRESS CANNOT BE SAVED");
    const nlohmann::json later = nlohmann::json::parse(std::ifstream(dir / "later.json"));
    EXPECT_FALSE((*Object(later, "NoticeCanvas/SaveNotice"))["active"].get<bool>()) << "and only for a while";

    size_t said = 0;
    // Counts the occurrences by restarting the search one character past the last hit. The message
    // must be printed once for the run, not repeated.
    for (size_t at = r.err.find("Progress cannot be saved"); at != std::string::npos;
         at = r.err.find("Progress cannot be saved", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << r.err;
    // Nothing of this run overwrote what was stored.
    EXPECT_EQ(ReadPrefs(dir / "settings.db")["Gold_"], "int:777");
}

// The counterpart of the locked case: the notice object exists in the scene but stays inactive.
TEST(HeadlessRunner, WritableSettingsShowNoNotice) {
    TempDir dir;
    WriteFile(dir / "s.txt", "wait 1\ndump " + (dir / "menu.json") + "\n");
    const ProcessResult r = RunProcess(
        {LONGSHOT_BINARY, "--headless", "--data-dir", dir.path.string(), "--scenario", dir / "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json menu = nlohmann::json::parse(std::ifstream(dir / "menu.json"));
    const nlohmann::json* notice = Object(menu, "NoticeCanvas/SaveNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE((*notice)["active"].get<bool>());
}

// A bad step ends the run with status 3. The expected text starts at the colon before the line
// number, because the part ahead of it is a path in a temporary folder that changes from case to
// case.
TEST(HeadlessRunner, BadStepsExitWithOneClearLine) {
    struct Case {
        const char* scenario;
        const char* expect;
    };
    for (const Case& c :
         {Case{"frames 2\nwiggle 3\n", ":2: unknown step 'wiggle'"},
          Case{"frames two\n", ":1: frames: 'two' is not a whole number"},
          Case{"# menu\nframes 5\nclick No/Such/Button\n", ":3: click: no object at path 'No/Such/Button'"},
          Case{"axis 1\n", ":1: 'axis' takes 2 argument(s), got 1"},
          // One range for every step that runs the clock, checked before the run starts.
          Case{"wait 3600.5\n", ":1: wait: 3600.5 is outside 0 to 3600 seconds"},
          Case{"wait -1\n", ":1: wait: -1 is outside 0 to 3600 seconds"},
          Case{"wait-real -3\n", ":1: wait-real: -3 is outside 0 to 3600 seconds"},
          Case{"frames 2\nwait-real 100000\n", ":2: wait-real: 100000 is outside 0 to 3600 seconds"},
          Case{"frames 216001\n", ":1: frames: 216001 is outside 0 to 216000 frames"},
          Case{"frames 99999999999999999999\n", ":1: frames: '99999999999999999999' is not a whole number"},
          Case{"axis 1e30 0\n", ":1: axis: 1e30 is outside -1000 to 1000"},
          Case{"axis 0 -1001\n", ":1: axis: -1001 is outside -1000 to 1000"},
          Case{"axis nan 0\n", ":1: axis: 'nan' is not a number"},
          Case{"wait 1\ndump /dev/full\n", ":2: dump: cannot write /dev/full"},
          Case{"dump /no/such/folder/d.json\n", ":1: dump: cannot open /no/such/folder/d.json"}}) {
        TempDir dir;
        WriteFile(dir / "s.txt", c.scenario);
        const ProcessResult r = RunProcess(
            {LONGSHOT_BINARY, "--headless", "--data-dir", dir.path.string(), "--scenario", dir / "s.txt"});
        EXPECT_EQ(r.status, 3) << c.scenario;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    }
}

// A failing --dump option gives status 1, unlike a failing dump step in a scenario, which gives 3.
TEST(HeadlessRunner, DumpThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    const ProcessResult r = RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "3", "--data-dir",
                                        dir.path.string(), "--dump", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the dump to /dev/full"), std::string::npos) << r.err;
}

TEST(HeadlessRunner, BrokenContentStopsWithOneLineNamingTheField) {
    // Each case writes `value` in place of the first `field` of `file`, in a copy given with --content.
    struct Case {
        const char* file;
        // Must occur in the file exactly as written, spacing included; the ASSERT below stops the
        // test if the content no longer has it.
        const char* field;
        const char* value;
        const char* fault;  // the line, after the file's name
    };
    // The closing brace in the layout pattern keeps it from matching the start of a longer number
    // such as 11. The values fail at different stages: 18446744073709551615 fits an unsigned
    // 64-bit integer but not an int, 1e999 overflows a double, and 1e39 fits a double but not a
    // float.
    for (const Case& c : {
             Case{"missions.json", "\"layout\": 1}", "\"layout\": 99}",
                  "missions[1].layout: 99 is beyond the 12 layouts of "},
             Case{"missions.json", "\"layout\": 1}", "\"layout\": 18446744073709551615}",
                  "missions[1].layout: 18446744073709551615 is outside the integer range -2147483648 to "
                  "2147483647"},
             Case{"maps/river.json", "\"fogStart\": 90", "\"fogStart\": 1e999",
                  "environment.fogStart: the number 1e999 is too large to read"},
             Case{"maps/river.json", "\"fogStart\": 90", "\"fogStart\": 1e39",
                  "environment.fogStart: 1e+39 is outside the float range -3.40282e+38 to 3.40282e+38"},
         }) {
        TempDir dir;
        // The edit is made in a private copy, so the content folder shared with other tests stays
        // unchanged.
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, dir / "content",
                              std::filesystem::copy_options::recursive);
        const std::string file = dir / ("content/" + std::string(c.file));
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t at = text.find(c.field);
        ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.field;
        text.replace(at, std::string(c.field).size(), c.value);
        WriteFile(file, text);
        const ProcessResult r = RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "5", "--data-dir",
                                            dir.path.string(), "--content", dir / "content"});
        EXPECT_EQ(r.status, 4) << r.err;
        // The file that was read is named, not the game's own content folder.
        EXPECT_EQ(r.err.rfind("longshot: " + file + ": " + c.fault, 0), 0u) << r.err;
        // One newline in the whole of stderr means that nothing else was printed before or after
        // the fault.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Covers an option whose value is missing and an option that does not exist.
TEST(HeadlessRunner, BadCommandLineIsAUsageError) {
    EXPECT_EQ(RunProcess({LONGSHOT_BINARY, "--headless", "--frames"}).status, 2);
    EXPECT_EQ(RunProcess({LONGSHOT_BINARY, "--bogus"}).status, 2);
}

TEST(HeadlessRunner, ScenarioDumpShowsTheMenuAndQuitEndsTheRun) {
    TempDir dir;
    // A first launch: the privacy screen is accepted before the menu opens.
    WriteFile(dir / "s.txt", "wait 1\nclick SplashCanvas/PrivacyScreen/Box/AcceptBtn\nwait 4\ndump " +
                                 (dir / "menu.json") + "\nquit\nwait 1000\n");
    const ProcessResult r = RunProcess(
        {LONGSHOT_BINARY, "--headless", "--data-dir", dir.path.string(), "--scenario", dir / "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir / "menu.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_EQ(j["scenes"], nlohmann::json::array({1}));
    EXPECT_LT(j["time"].get<double>(), 6.0);  // quit stopped the run before the long wait
    // Starts false, so a button missing from the dump fails the test just as an inactive one does.
    bool play = false;
    for (auto& o : j["objects"])
        if (o["path"] == "MenuCanvas/Screens/MainMenuScreen/PlayBtn") play = o["active"].get<bool>();
    EXPECT_TRUE(play);
}

// The runner steps a scenario through the same loop as the in-process harness: a wait that is already
// over runs no frame.
TEST(HeadlessRunner, ZeroWaitsRunNoFrame) {
    TempDir dir;
    // The first dump must still see frame 0 after both zero-length steps, and the next three
    // frames bring the counter to exactly 3.
    WriteFile(dir / "s.txt", "frames 0\nwait 0\ndump " + (dir / "zero.json") + "\nframes 3\ndump " +
                                 (dir / "three.json") + "\n");
    const ProcessResult r = RunProcess(
        {LONGSHOT_BINARY, "--headless", "--data-dir", dir.path.string(), "--scenario", dir / "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream zero(dir / "zero.json"), three(dir / "three.json");
    EXPECT_EQ(nlohmann::json::parse(zero)["frame"], 0);
    EXPECT_EQ(nlohmann::json::parse(three)["frame"], 3);
}

}  // namespace
