#pragma once
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/settings/memory/MemorySettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

// Settings in an SQLite file, table `prefs` (key, type, value), readable and editable with the sqlite3
// tool. The whole table is loaded at open and every read is served from memory; Commit() writes the
// changed keys in one transaction. WAL with synchronous=FULL: once Commit() returns, the values survive
// the process being killed.
class SqliteSettingsStore : public MemorySettingsStore {
public:
    // Never returns null. A file that is not a usable settings database is moved aside and replaced by
    // a fresh one; when no file can be used at all, the settings live in memory for this run.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    void Commit() override;
    const std::filesystem::path& File() const override { return file_; }

private:
    enum class Failure { None, BadFile, Unavailable };
    struct Attempt {
        Failure failure = Failure::None;
        std::string reason;
    };
    struct FileId {
        bool valid = false;
        dev_t device = 0;
        ino_t inode = 0;
    };

    explicit SqliteSettingsStore(std::filesystem::path file);

    Attempt Connect(bool loadValues);
    // Connect(), and when the file is bad, move it aside and connect to a fresh one.
    Attempt ConnectOrReplace(bool loadValues, const char* afterMove);
    Attempt Fail(Failure failure, const std::string& what, int rc);
    Attempt Prepare(const char* sql, sqlite3_stmt** stmt);
    Attempt LoadValues();
    void Disconnect();
    // False when the file was deleted or replaced behind our back since it was opened.
    bool StillOurFile() const;
    bool EnsureConnected();
    bool WritePending();
    void ReportCommitFailure(const std::string& message);
    void ReportCommitSuccess();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    FileId dbId_;
    FileId walId_;
    // The last commit failure that was logged; repeats are not logged again every frame.
    std::string lastFailure_;
};

}  // namespace ls
