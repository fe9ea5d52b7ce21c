#include "platform/settings/sqlite/SqliteSettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/Echo.h"

namespace ls {

namespace {

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
constexpr auto kRetryInterval = std::chrono::milliseconds(500);
constexpr int kStartupBusyMs = 1000;

// An SQLite URI for the file, so that query parameters (read-only, immutable) can be given.
std::string FileUri(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        }
    }
    return uri;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool AnyExists(const std::filesystem::path& base) {
    std::error_code ec;
    if (std::filesystem::symlink_status(base, ec).type() != std::filesystem::file_type::not_found)
        return true;
    for (const char* suffix : kSidecars) {
        if (std::filesystem::symlink_status(WithSuffix(base, suffix), ec).type() !=
            std::filesystem::file_type::not_found)
            return true;
    }
    return false;
}

// Renames the file and its journal files to "<file>.corrupt-<UTC time>" so that the player (or we) can
// still look at it; the journals keep their suffixes so the sqlite3 tool reads the moved copy whole.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo, std::string& error) {
    std::filesystem::path base = file;
    base += ".corrupt-" + UtcStamp();
    movedTo = base;
    for (int n = 2; AnyExists(movedTo); ++n) {
        movedTo = base;
        movedTo += "-" + std::to_string(n);
    }
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        std::filesystem::rename(file, movedTo, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    for (const char* suffix : kSidecars) {
        std::filesystem::path side = WithSuffix(file, suffix);
        if (std::filesystem::symlink_status(side, ec).type() == std::filesystem::file_type::not_found)
            continue;
        std::filesystem::rename(side, WithSuffix(movedTo, suffix), ec);
        // A journal left behind would be replayed into the fresh file, so it must go one way or another.
        if (ec) std::filesystem::remove(side, ec);
    }
    return true;
}

bool IsBadFileCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Rows edited by hand may hold a number written as text; anything else that is not a number is refused.
std::optional<int> DecodeInt(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(v);
        }
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(stmt, column);
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
                d != std::trunc(d))
                return std::nullopt;
            return static_cast<int>(d);
        }
        case SQLITE_TEXT: {
            std::string text = ColumnString(stmt, column);
            int v = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
            return v;
        }
        default:
            return std::nullopt;
    }
}

std::optional<float> DecodeFloat(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return static_cast<float>(sqlite3_column_double(stmt, column));
        case SQLITE_TEXT: {
            std::string text = ColumnString(stmt, column);
            float v = 0.0f;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
            return v;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<SettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file));
    Attempt attempt = store->ConnectOrReplace(true, kStartupBusyMs, "starting with defaults");
    if (attempt.failure == Failure::None) return store;
    // Showing first-run defaults over the player's progress would be worse than not saving for a while.
    if (store->ReadSnapshot().failure == Failure::None) {
        store->lastFailure_ = "Progress cannot be saved: settings file " + file.string() +
                              " cannot be written (" + attempt.reason +
                              "); it was read, and changes are kept and saving is retried";
        Debug::LogError("<color=red>" + store->lastFailure_ + "</color>");
        store->nextConnect_ = std::chrono::steady_clock::now() + kRetryInterval;
        return store;
    }
    Debug::LogError("<color=red>Settings file " + file.string() + " could not be opened (" + attempt.reason +
                    "); settings are kept in memory only and will not be saved</color>");
    return std::make_unique<MemorySettingsStore>(true);
}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    CommitPending(true);
    Disconnect();
}

void SqliteSettingsStore::Commit() {
    CommitPending(false);
}

void SqliteSettingsStore::CommitPending(bool now) {
    if (Pending().empty()) return;
    if (!EnsureConnected(now)) return;
    if (WritePending()) ReportCommitSuccess();
}

SqliteSettingsStore::Attempt SqliteSettingsStore::ConnectOrReplace(bool loadValues, int busyMs,
                                                                   const char* afterMove) {
    Attempt attempt = Connect(loadValues, busyMs);
    if (attempt.failure != Failure::BadFile) return attempt;
    Disconnect();
    std::filesystem::path movedTo;
    std::string moveError;
    if (!MoveAside(file_, movedTo, moveError)) {
        return {Failure::Unavailable,
                attempt.reason + "; it could not be moved aside either (" + moveError + ")"};
    }
    Debug::LogError("<color=red>Settings file " + file_.string() + " could not be read (" + attempt.reason +
                    "); moved to " + movedTo.string() + "; " + afterMove + "</color>");
    // The fresh file holds nothing, so whatever is in memory has to be written to it.
    MarkAllPending();
    return Connect(false, busyMs);
}

SqliteSettingsStore::Attempt SqliteSettingsStore::ReadSnapshot() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return {Failure::Unavailable, "there is no file"};
    const std::filesystem::path wal = WithSuffix(file_, "-wal");
    const auto walSize = std::filesystem::file_size(wal, ec);
    if (ec || walSize == 0) {
        // Without a log holding commits the file itself is the whole truth. Read as immutable it needs no
        // lock and creates no journal files (which would be made read-only like the file and then stand
        // in the way of writing once it is writable again).
        return ReadSnapshotFrom(FileUri(file_) + "?immutable=1");
    }
    // The newest commits are in the log, which its writer may hold locked: a private copy of both files
    // is read instead, SQLite recovering the committed part of the log.
    Attempt attempt{Failure::Unavailable, "cannot copy it to read"};
    std::string folder = (std::filesystem::temp_directory_path(ec) / "longshot-settings-XXXXXX").string();
    if (!ec && ::mkdtemp(folder.data())) {
        const std::filesystem::path copy = std::filesystem::path(folder) / "settings.db";
        std::error_code copyError;
        std::filesystem::copy_file(file_, copy, copyError);
        if (!copyError) std::filesystem::copy_file(wal, WithSuffix(copy, "-wal"), copyError);
        if (!copyError) attempt = ReadSnapshotFrom(FileUri(copy));
        std::filesystem::remove_all(folder, ec);
    }
    // The last checkpointed state is still better than first-run defaults.
    if (attempt.failure != Failure::None) attempt = ReadSnapshotFrom(FileUri(file_) + "?immutable=1");
    return attempt;
}

SqliteSettingsStore::Attempt SqliteSettingsStore::ReadSnapshotFrom(const std::string& uri) {
    int rc = sqlite3_open_v2(
        uri.c_str(), &db_,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) return Fail(Failure::Unavailable, "cannot open it to read", rc);
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    const std::string verdict = rc == SQLITE_ROW ? ColumnString(check, 0) : std::string();
    sqlite3_finalize(check);
    // A snapshot is never a reason to move the file aside: a locked file may only look damaged.
    if (rc != SQLITE_ROW || verdict != "ok") return Fail(Failure::Unavailable, "cannot check it", SQLITE_OK);
    Attempt loaded = LoadValues();
    Disconnect();
    return {loaded.failure == Failure::None ? Failure::None : Failure::Unavailable, loaded.reason};
}

SqliteSettingsStore::Attempt SqliteSettingsStore::Fail(Failure failure, const std::string& what, int rc) {
    std::string reason = what;
    if (rc != SQLITE_OK) {
        const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // For a bad file, SQLite's own words ("file is not a database") say it best.
        if (IsBadFileCode(rc)) {
            failure = Failure::BadFile;
            reason = message;
        } else {
            reason += ": ";
            reason += message;
        }
    }
    Disconnect();
    return {failure, reason};
}

SqliteSettingsStore::Attempt SqliteSettingsStore::Prepare(const char* sql, sqlite3_stmt** stmt) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_OK) return {};
    // The statements name the table and its columns, so a table of another shape fails here; a busy or
    // failing disk is no reason to give up on the file.
    if ((rc & 0xff) == SQLITE_ERROR) return Fail(Failure::BadFile, "table prefs has the wrong shape", rc);
    return Fail(Failure::Unavailable, "cannot read its tables", rc);
}

SqliteSettingsStore::Attempt SqliteSettingsStore::Connect(bool loadValues, int busyMs) {
    std::error_code ec;
    auto status = std::filesystem::status(file_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return {Failure::BadFile, "it is not a regular file"};
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) return {Failure::Unavailable, "cannot create its folder: " + ec.message()};
    }

    int rc = sqlite3_open_v2(
        file_.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) return Fail(Failure::Unavailable, "cannot open", rc);
    if (sqlite3_db_readonly(db_, "main") == 1)
        return Fail(Failure::Unavailable, "the file is read-only", SQLITE_OK);
    // Until the file is known to be good, closing must not delete its log: a bad file is moved aside whole.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // Another program (the sqlite3 tool) may hold the file briefly; give it a moment at start-up only.
    sqlite3_busy_timeout(db_, busyMs);

    // Nothing is written to the file before it has passed these checks. The full check, since a key
    // index that no longer matches its table passes the quick one, and writes through it would be lost.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc != SQLITE_OK) return Fail(Failure::Unavailable, "cannot check it", rc);
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? ColumnString(check, 0) : std::string();
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return Fail(Failure::Unavailable, "cannot check it", rc);
    if (verdict != "ok") return Fail(Failure::BadFile, "damaged: " + verdict, SQLITE_OK);

    rc = sqlite3_exec(
        db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Another object called prefs is in the way; that is not ours to drop.
        Failure failure = (rc & 0xff) == SQLITE_ERROR ? Failure::BadFile : Failure::Unavailable;
        return Fail(failure, "cannot create table prefs", rc);
    }
    const struct {
        const char* sql;
        sqlite3_stmt** stmt;
    } statements[] = {
        {"INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
         &upsert_},
        {"DELETE FROM prefs WHERE key = ?1", &delete_},
        {"BEGIN IMMEDIATE", &begin_},
        {"COMMIT", &commit_},
        {"ROLLBACK", &rollback_},
    };
    for (const auto& s : statements) {
        Attempt prepared = Prepare(s.sql, s.stmt);
        if (prepared.failure != Failure::None) return prepared;
    }
    if (loadValues) {
        Attempt loaded = LoadValues();
        if (loaded.failure != Failure::None) return loaded;
    }

    // WAL with FULL syncs the log on every commit; where the file system cannot do WAL, the rollback
    // journal with FULL is just as safe, only slower.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode);
    const bool wal = rc == SQLITE_ROW && ColumnString(mode, 0) == "wal";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return Fail(Failure::Unavailable, "cannot set its journal", rc);
    if (!wal) {
        rc = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(Failure::Unavailable, "cannot set its journal", rc);
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(Failure::Unavailable, "cannot set its sync mode", rc);
    // A good file goes back to a single file when the game closes it.
    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // From here on a busy file means "retry at the next commit", never a stalled frame.
    sqlite3_busy_timeout(db_, 0);

    struct stat st {};
    dbId_ = ::stat(file_.c_str(), &st) == 0 ? FileId{true, st.st_dev, st.st_ino} : FileId{};
    walId_ =
        ::stat(WithSuffix(file_, "-wal").c_str(), &st) == 0 ? FileId{true, st.st_dev, st.st_ino} : FileId{};
    return {};
}

SqliteSettingsStore::Attempt SqliteSettingsStore::LoadValues() {
    ClearValues();
    sqlite3_stmt* select = nullptr;
    Attempt prepared = Prepare("SELECT key, type, value FROM prefs", &select);
    if (prepared.failure != Failure::None) return prepared;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = ColumnString(select, 0);
        std::string type = ColumnString(select, 1);
        Value value;
        bool ok = false;
        if (type == "int") {
            auto v = DecodeInt(select, 2);
            ok = v.has_value();
            value.type = Type::Int;
            value.intValue = v.value_or(0);
        } else if (type == "float") {
            auto v = DecodeFloat(select, 2);
            ok = v.has_value();
            value.type = Type::Float;
            value.floatValue = v.value_or(0.0f);
        } else {
            Debug::LogWarning("Settings key " + Echo::Quoted(key) + " in " + file_.string() +
                              " has unknown type " + Echo::Quoted(type) + "; ignored");
            continue;
        }
        if (!ok) {
            // The row comes from a file anyone can edit: a 10 MB value must not reach the log whole.
            Debug::LogWarning("Settings key " + Echo::Quoted(key) + " in " + file_.string() + " holds " +
                              Echo::Quoted(ColumnString(select, 2)) + ", which is not a valid " + type +
                              "; ignored");
            continue;
        }
        PutLoaded(std::move(key), value);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        ClearValues();
        return Fail(Failure::Unavailable, "cannot read table prefs", rc);
    }
    return {};
}

void SqliteSettingsStore::Disconnect() {
    for (sqlite3_stmt** stmt : {&upsert_, &delete_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    dbId_ = {};
    walId_ = {};
}

bool SqliteSettingsStore::StillOurFile() const {
    auto same = [](const std::filesystem::path& path, const FileId& id) {
        if (!id.valid) return true;
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && st.st_dev == id.device && st.st_ino == id.inode;
    };
    return same(file_, dbId_) && same(WithSuffix(file_, "-wal"), walId_);
}

bool SqliteSettingsStore::EnsureConnected(bool now) {
    if (db_ && StillOurFile()) return true;
    if (db_) {
        // SQLite would go on writing into the unlinked file and lose it all at exit; everything in memory
        // has to go to a new file instead.
        Debug::LogError(
            "<color=red>Settings file " + file_.string() +
            " was removed or replaced while the game ran; writing all settings to a new one</color>");
        Disconnect();
        MarkAllPending();
    } else if (!now && std::chrono::steady_clock::now() < nextConnect_) {
        return false;
    }
    Attempt attempt = ConnectOrReplace(false, 0, "writing the current settings to a new file");
    if (attempt.failure == Failure::None) return true;
    nextConnect_ = std::chrono::steady_clock::now() + kRetryInterval;
    ReportCommitFailure("Settings could not be saved to " + file_.string() + " (" + attempt.reason +
                        "); will retry");
    return false;
}

bool SqliteSettingsStore::WritePending() {
    std::string error;
    auto run = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) error = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    };

    int rc = run(begin_);
    for (auto key = Pending().begin(); rc == SQLITE_OK && key != Pending().end(); ++key) {
        auto found = Values().find(*key);
        if (found == Values().end()) {
            sqlite3_bind_text64(delete_, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = run(delete_);
            continue;
        }
        const Value& value = found->second;
        sqlite3_bind_text64(upsert_, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value.type == Type::Int) {
            sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 3, value.intValue);
        } else {
            sqlite3_bind_text(upsert_, 2, "float", 5, SQLITE_STATIC);
            // SQLite turns a bound NaN into NULL; as text it reads back as NaN.
            if (std::isnan(value.floatValue)) {
                sqlite3_bind_text(upsert_, 3, "nan", 3, SQLITE_STATIC);
            } else {
                sqlite3_bind_double(upsert_, 3, value.floatValue);
            }
        }
        rc = run(upsert_);
    }
    if (rc == SQLITE_OK) rc = run(commit_);
    if (rc == SQLITE_OK) {
        ClearPending();
        return true;
    }

    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    ReportCommitFailure("Settings could not be saved to " + file_.string() + " (" + error + "); will retry");
    if (IsBadFileCode(rc)) {
        // The file went bad under us: the next commit moves it aside and writes everything afresh.
        Disconnect();
        MarkAllPending();
    }
    return false;
}

void SqliteSettingsStore::ReportCommitFailure(const std::string& message) {
    if (!lastFailure_.empty()) return;
    lastFailure_ = message;
    Debug::LogError("<color=red>" + message + "</color>");
}

void SqliteSettingsStore::ReportCommitSuccess() {
    if (lastFailure_.empty()) return;
    lastFailure_.clear();
    Debug::Log("<color=green>Settings saved to " + file_.string() + " again</color>");
}

}  // namespace ls
