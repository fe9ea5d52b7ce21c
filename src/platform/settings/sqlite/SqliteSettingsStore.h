#pragma once
#include <sys/types.h>

#include <chrono>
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
// the process being killed. A file that can be read but not written (read-only, full disk, held by
// another program) is read once; what the game sets stays pending and the write is retried.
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
    bool CanSave() const override { return lastFailure_.empty(); }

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

    // `busyMs`: how long to wait for another program's lock; only start-up may wait.
    Attempt Connect(bool loadValues, int busyMs);
    // Connect(), and when the file is bad, move it aside and connect to a fresh one.
    Attempt ConnectOrReplace(bool loadValues, int busyMs, const char* afterMove);
    // Reads the values through a read-only connection that is closed again; never changes the file.
    Attempt ReadSnapshot();
    Attempt ReadSnapshotFrom(const std::string& uri);
    Attempt Fail(Failure failure, const std::string& what, int rc);
    Attempt Prepare(const char* sql, sqlite3_stmt** stmt);
    Attempt LoadValues();
    void Disconnect();
    // False when the file was deleted or replaced behind our back since it was opened.
    bool StillOurFile() const;
    // `now`: try at once instead of waiting for the retry interval (the last commit at exit).
    bool EnsureConnected(bool now);
    void CommitPending(bool now);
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
    // The failure that was logged when saving stopped working; empty while saving works. Logged once, not
    // again every frame, until a save succeeds.
    std::string lastFailure_;
    // Reconnecting opens and checks the file, too much to do every frame while it stays unusable.
    std::chrono::steady_clock::time_point nextConnect_{};
};

}  // namespace ls
