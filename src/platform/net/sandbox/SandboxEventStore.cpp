/*
 * Keeps batches of events in an SQLite database and counts the ones that arrive again. The
 * constructor opens the file and creates the tables, and Store writes a whole batch in one
 * transaction or nothing of it. One mutex guards the connection and the duplicate counter, so a
 * batch is never interleaved with another or with a count.
 */
#include "platform/net/sandbox/SandboxEventStore.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace ls {

namespace {

// Finalizes the prepared statement on every way out, including an exception in the middle of a
// batch.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("events database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(s); }
    void Text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which Store needs because it binds
        // temporary strings. Indexes start at 1.
        sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
};

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

SandboxEventStore::SandboxEventStore(const std::filesystem::path& file) {
    if (file != ":memory:" && file.has_parent_path()) {
        std::error_code ec;
        // An error here is ignored on purpose of the next step: if the directory is unusable, the
        // open below fails and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite may return a handle even when opening fails; it carries the message and still has
        // to be closed.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(file.string() + ": cannot open (" + why + ")");
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec(
            "CREATE TABLE IF NOT EXISTS events (id TEXT PRIMARY KEY NOT NULL, service TEXT NOT NULL, "
            "name TEXT NOT NULL, params TEXT NOT NULL, time INTEGER, session TEXT, received INTEGER)");
        Exec(
            "CREATE TABLE IF NOT EXISTS drops (batch TEXT PRIMARY KEY NOT NULL, service TEXT NOT NULL, "
            "count INTEGER NOT NULL)");
    } catch (const std::runtime_error& e) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

SandboxEventStore::~SandboxEventStore() {
    sqlite3_close(db_);
}

void SandboxEventStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite and is copied before it is freed.
        std::string why = error ? error : "failed";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}

// Expects the fields to be present and of the right type; a missing one throws and the whole batch
// is rolled back. Ids are unique across services and within a batch: ids a, b, a in an empty table
// give 2 stored and 1 duplicate.
SandboxEventStore::Result SandboxEventStore::Store(const std::string& service, const nlohmann::json& batch) {
    std::lock_guard lock(mutex_);
    Result result;
    const long long now = NowMs();
    // Takes the write lock up front, so a busy database fails here, before there is anything to
    // roll back.
    Exec("BEGIN IMMEDIATE");
    try {
        Statement insert(db_,
                         "INSERT OR IGNORE INTO events (id, service, name, params, time, session, received) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (const nlohmann::json& e : batch.at("events")) {
            insert.Text(1, e.at("id").get<std::string>());
            insert.Text(2, service);
            insert.Text(3, e.at("name").get<std::string>());
            insert.Text(4, e.at("params").dump());
            sqlite3_bind_int64(insert.s, 5, e.at("time").get<long long>());
            insert.Text(6, e.at("session").get<std::string>());
            sqlite3_bind_int64(insert.s, 7, now);
            if (sqlite3_step(insert.s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
            // An ignored insert also ends in SQLITE_DONE; the number of changed rows, 1 or 0,
            // tells a new event from a repeated one.
            if (sqlite3_changes(db_) == 1)
                ++result.stored;
            else
                ++result.duplicates;
            // The statement is reused for the next event and must be reset before values can be
            // bound again.
            sqlite3_reset(insert.s);
            sqlite3_clear_bindings(insert.s);
        }
        const long long dropped = batch.value("dropped", 0LL);
        if (dropped > 0 && !batch.at("events").empty()) {
            // Keyed by the batch's first event, so a resent report counts once too.
            Statement drop(db_, "INSERT OR IGNORE INTO drops (batch, service, count) VALUES (?1, ?2, ?3)");
            drop.Text(1, batch["events"][0].at("id").get<std::string>());
            drop.Text(2, service);
            sqlite3_bind_int64(drop.s, 3, dropped);
            if (sqlite3_step(drop.s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Added only after the commit, so a batch that was rolled back leaves the counter alone.
    duplicates_ += result.duplicates;
    return result;
}

// Counts the rows in the table, including those from earlier runs on the same file. A query that
// fails gives 0.
long long SandboxEventStore::Count() const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* s = nullptr;
    long long n = 0;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM events", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// Counts since this object was created; unlike the events, this number is not kept in the
// database.
long long SandboxEventStore::Duplicates() const {
    std::lock_guard lock(mutex_);
    return duplicates_;
}

}  // namespace ls
