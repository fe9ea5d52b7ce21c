#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Debug.h"
#include "platform/settings/SettingsStore.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A settings file whose table row for "Gold" reads "Gole" while the key index still says "Gold": every
// page is well formed, so a quick check passes, but the index no longer finds the row.
void WriteFileWithStaleIndex(const fs::path& file) {
    Exec(file,
         "PRAGMA journal_mode=DELETE; PRAGMA page_size=512;"
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
         "INSERT INTO prefs VALUES ('Gold', 'int', 250), ('LevelNumber', 'int', 7);");
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Page 2 is the table (the first made after the schema page), page 3 its key index.
    const size_t at = bytes.find("Gold", 512);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, 1024u);
    bytes[at + 3] = 'e';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(DamagedSettingsFile, AStaleKeyIndexIsFoundAndNoCommittedChangeIsLost) {
    const fs::path dir = fs::temp_directory_path() / ("longshot-stale-index-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    Debug::SetEchoToStderr(false);
    WriteFileWithStaleIndex(file);
    {
        auto store = SettingsStore::Open(file);
        store->DeleteKey("Gole");
        store->SetInt("LevelNumber", 8);
        store->Commit();
        ASSERT_TRUE(store->CanSave());
    }
    auto again = SettingsStore::Open(file);
    EXPECT_FALSE(again->HasKey("Gole"));
    EXPECT_EQ(again->GetInt("LevelNumber", 0), 8);
    bool movedAside = false;
    for (const auto& entry : fs::directory_iterator(dir))
        movedAside |= entry.path().filename().string().rfind("settings.db.corrupt-", 0) == 0;
    EXPECT_TRUE(movedAside) << "a damaged file is kept for the player, not written over";
    Debug::SetEchoToStderr(true);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ls
