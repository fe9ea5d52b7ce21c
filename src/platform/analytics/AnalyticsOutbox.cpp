/*
 * Keeps unsent analytics events in memory and mirrors them to an SQLite file, one transaction per
 * commit. Add only queues an event; Commit moves the queue into events_, drops the oldest events
 * above the cap, then has Write bring the file up to date. toInsert_, removed_ and droppedDirty_
 * record how the file differs from memory and are cleared only after a successful write, so a
 * failed one is tried again at the next commit. Open checks the file, replaces one it cannot use,
 * and falls back to memory alone when that fails too.
 */
#include "platform/analytics/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/Debug.h"

namespace ls {

namespace {

// SQLite finds these files by adding the suffix to the database's name, so they must be renamed
// along with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present. So does a path
    // whose state cannot be read, since only a plain "not found" gives false.
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// As the settings store does: "<file>.corrupt-<UTC time>", journals keeping their suffixes, so the
// sqlite3 tool still reads the moved copy whole.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& movedTo) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::filesystem::path base = WithSuffix(file, std::string(".corrupt-") + stamp);
    movedTo = base;
    // A second move within the same second gets "-2", the next "-3", so an earlier copy is not
    // overwritten.
    for (int n = 2; Exists(movedTo); ++n) movedTo = WithSuffix(base, "-" + std::to_string(n));
    std::error_code ec;
    if (Exists(file)) {
        std::filesystem::rename(file, movedTo, ec);
        // If the main file cannot move, nothing has been touched yet and the caller goes without a
        // file. Trouble with a side file further down does not fail the move.
        if (ec) return false;
    }
    for (const char* suffix : kSidecars) {
        const std::filesystem::path side = WithSuffix(file, suffix);
        if (!Exists(side)) continue;
        std::filesystem::rename(side, WithSuffix(movedTo, suffix), ec);
        // A journal left behind would be replayed into the fresh file.
        if (ec) std::filesystem::remove(side, ec);
    }
    return true;
}

bool IsBadFileCode(int rc) {
    // Extended codes keep the primary code in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is
    // 11, SQLITE_CORRUPT. A busy or full disk is not in this list, so such an error does not by
    // itself get a good file moved away.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string Column(sqlite3_stmt* s, int i) {
    // The text is fetched before its length because sqlite3_column_bytes then counts the UTF-8
    // form. NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
    // SQLITE_STATIC means SQLite keeps the pointer without copying, so the string must stay
    // unchanged until the statement has been stepped and its bindings cleared. An empty string is
    // bound as empty text, not as NULL, which the NOT NULL columns would refuse.
    sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::Open(const std::filesystem::path& file, size_t cap) {
    std::unique_ptr<AnalyticsOutbox> box(new AnalyticsOutbox(file, cap));
    bool badFile = false;
    std::string why = box->Connect(badFile);
    if (!why.empty() && badFile) {
        // The connection has to be closed before the move, or SQLite would go on using the renamed
        // file.
        box->Disconnect();
        std::filesystem::path movedTo;
        if (MoveAside(file, movedTo)) {
            Debug::LogError("<color=red>Analytics outbox " + file.string() + " could not be read (" + why +
                            "); moved to " + movedTo.string() + "; starting a fresh one</color>");
            why = box->Connect(badFile);
        } else {
            why += "; it could not be moved aside either";
        }
    }
    if (!why.empty()) {
        // Closing resets db_ to null, which is how Commit and InMemoryOnly recognise a run without
        // a file.
        box->Disconnect();
        Debug::LogError("<color=red>Analytics outbox " + file.string() + " could not be opened (" + why +
                        "); events are kept in memory only for this run</color>");
    }
    return box;
}

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path file, size_t cap)
    : file_(std::move(file)), cap_(cap) {}

AnalyticsOutbox::~AnalyticsOutbox() {
    // The last events are written while the connection and its statements still exist.
    Commit();
    Disconnect();
}

std::string AnalyticsOutbox::Connect(bool& badFile) {
    badFile = false;
    std::error_code ec;
    // A path that does not exist yet passes this test and is created by the open below. A
    // directory in its place counts as a bad file, so Open moves it aside.
    const auto status = std::filesystem::status(file_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        badFile = true;
        return "it is not a regular file";
    }
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    int rc = sqlite3_open_v2(
        file_.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    // Takes the message from the connection, or from rc when not even a handle could be made. It
    // also sets badFile from the error code, so callers that want to force badFile to true must do
    // so after this call.
    auto fail = [&](const std::string& what) {
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        badFile = IsBadFileCode(code) || IsBadFileCode(rc);
        return what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    };
    if (rc != SQLITE_OK) return fail("cannot open");
    // Until the file is known to be good its log must stay with it, so it can be moved aside whole.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_busy_timeout(db_, 1000);

    // Opening does not read the contents, so a file that is no database first shows itself here. A
    // sound file gives one row, "ok"; for a damaged one the first row describes the first problem
    // and becomes the reason.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail("cannot check it");
    rc = sqlite3_step(check);
    const std::string verdict = rc == SQLITE_ROW ? Column(check, 0) : std::string();
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail("cannot check it");
    if (verdict != "ok") {
        badFile = true;
        return "damaged: " + verdict;
    }
    // IF NOT EXISTS leaves an existing table as it is, whatever its columns, which is why the key
    // and the statements are tested afterwards.
    const char* schema =
        "CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY, id TEXT NOT NULL, "
        "service TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL, time INTEGER NOT NULL, "
        "session TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS dropped (service TEXT PRIMARY KEY NOT NULL, count INTEGER NOT NULL);";
    if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string why = fail("cannot create its tables");
        badFile = true;  // something else of that name is in the way
        return why;
    }
    // Events are found by seq alone, so it must be the table's own key; in a table where it is any other
    // column, sent events would never leave and the loaded ones would share one number.
    sqlite3_stmt* shape = nullptr;
    rc = sqlite3_prepare_v2(db_,
                            "SELECT count(*) = 1 AND sum(name = 'seq' AND upper(type) = 'INTEGER') = 1 "
                            "FROM pragma_table_info('outbox') WHERE pk > 0",
                            -1, &shape, nullptr);
    const bool keyed =
        rc == SQLITE_OK && sqlite3_step(shape) == SQLITE_ROW && sqlite3_column_int(shape, 0) == 1;
    sqlite3_finalize(shape);
    if (!keyed) {
        badFile = true;
        return "its table outbox is not keyed by seq";
    }
    // Compiling these also proves that the columns exist. OR IGNORE lets a seq already in the
    // table pass without failing the transaction. The dropped count is a total that replaces the
    // old one, so repeating a write cannot count a loss twice.
    const struct {
        const char* sql;
        sqlite3_stmt** stmt;
    } statements[] = {
        {"INSERT OR IGNORE INTO outbox (seq, id, service, name, params, time, session) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
         &insert_},
        {"DELETE FROM outbox WHERE seq = ?1", &delete_},
        {"INSERT INTO dropped (service, count) VALUES (?1, ?2) "
         "ON CONFLICT (service) DO UPDATE SET count = excluded.count",
         &dropped_},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK) {
            std::string why = fail("its tables have the wrong shape");
            badFile = true;
            return why;
        }
    }
    if (!Load()) {
        std::string why = fail("its rows cannot be read");
        badFile = true;
        return why;
    }
    // WAL with NORMAL: a commit is in the operating system's hands when it returns, which is what a
    // killed process needs, without an fsync on every frame that logged something.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // The file has passed its checks, so SQLite may again delete the log when the last connection
    // closes.
    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // From here a busy file means "try again at the next commit", never a stalled frame.
    sqlite3_busy_timeout(db_, 0);
    return {};
}

bool AnalyticsOutbox::Load() {
    // Open may connect twice, so rows read in a first attempt must not mix with those of the
    // second.
    events_.clear();
    droppedCount_.clear();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT seq, id, service, name, params, time, session FROM outbox ORDER BY seq",
                           -1, &s, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        AnalyticsEvent e;
        e.seq = sqlite3_column_int64(s, 0);
        e.id = Column(s, 1);
        e.service = Column(s, 2);
        e.name = Column(s, 3);
        e.params = Column(s, 4);
        e.time = sqlite3_column_int64(s, 5);
        e.session = Column(s, 6);
        // Numbering goes on after the highest stored seq: rows 5 and 7 make the next one 8. With
        // an empty table a new run starts at 1 again, so seq identifies an event only within this
        // outbox.
        nextSeq_ = std::max(nextSeq_, e.seq + 1);
        const std::string service = e.service;
        events_[service].emplace(e.seq, std::move(e));
    }
    sqlite3_finalize(s);
    // The loop ends on errors as well; only SQLITE_DONE shows that every row was read.
    if (rc != SQLITE_DONE) return false;
    if (sqlite3_prepare_v2(db_, "SELECT service, count FROM dropped", -1, &s, nullptr) != SQLITE_OK)
        return false;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) droppedCount_[Column(s, 0)] = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE;
}

void AnalyticsOutbox::Disconnect() {
    // Statements go first, since an unfinalized one would keep the closed connection alive.
    // Finalizing null does nothing, so this also works after a Connect that stopped halfway.
    for (sqlite3_stmt** s : {&insert_, &delete_, &dropped_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void AnalyticsOutbox::Add(AnalyticsEvent e) {
    // The number is given at once, so events keep the order in which they were logged. Oldest and
    // Count do not see the event until Commit.
    e.seq = nextSeq_++;
    added_.push_back(std::move(e));
}

void AnalyticsOutbox::Remove(const std::string& service, const std::vector<int64_t>& seqs) {
    auto it = events_.find(service);
    if (it == events_.end()) return;
    for (int64_t seq : seqs) {
        // A seq that is not in memory is skipped, so a repeated one does not queue a second
        // delete.
        if (it->second.erase(seq) == 0) continue;
        // Never written: nothing to delete from the file either.
        if (toInsert_.erase(seq) == 0) removed_.push_back(seq);
    }
}

void AnalyticsOutbox::AckDropped(const std::string& service, int64_t count) {
    auto it = droppedCount_.find(service);
    if (it == droppedCount_.end() || count <= 0) return;
    // Subtracting keeps losses that came after the report was sent: 5 reported and 2 more dropped
    // since leave 7 - 5 = 2.
    it->second = std::max<int64_t>(0, it->second - count);
    droppedDirty_ = true;
}

void AnalyticsOutbox::SetInFlight(const std::string& service, int64_t lastSeq) {
    // A lastSeq of 0 releases the service's events, because numbering starts at 1 and nothing lies
    // at or below 0.
    inFlight_[service] = lastSeq;
}

void AnalyticsOutbox::EnforceCap() {
    size_t total = Count();
    while (total > cap_) {
        // The oldest event that is not out in a request, across every service.
        std::map<int64_t, AnalyticsEvent>* from = nullptr;
        std::map<int64_t, AnalyticsEvent>::iterator victim;
        for (auto& [service, list] : events_) {
            auto held = inFlight_.find(service);
            // With events 1 to 5 and 3 as the last one in flight, the candidate is 4.
            auto candidate = held == inFlight_.end() ? list.begin() : list.upper_bound(held->second);
            if (candidate == list.end()) continue;
            if (!from || candidate->first < victim->first) from = &list, victim = candidate;
        }
        // When everything left is in flight, the outbox stays above its cap until a later commit.
        if (!from) break;
        ++droppedCount_[victim->second.service];
        droppedDirty_ = true;
        // An event dropped before it was ever written only leaves the insert list; one already in
        // the file needs a delete. A seq is thus never in both lists.
        if (toInsert_.erase(victim->first) == 0) removed_.push_back(victim->first);
        from->erase(victim);
        --total;
    }
}

void AnalyticsOutbox::Commit() {
    if (!HasPending()) return;
    for (AnalyticsEvent& e : added_) {
        // The service is copied here before the event is moved, as Write needs it to find the
        // event again.
        toInsert_[e.seq] = e.service;
        const std::string service = e.service;
        events_[service].emplace(e.seq, std::move(e));
    }
    added_.clear();
    // The cap comes before the write, so an event that arrives and is dropped in one commit never
    // reaches the file.
    EnforceCap();
    // Without a file these lists would only grow and HasPending would stay true. The dropped
    // counts themselves remain in memory for the next report.
    if (!db_) {
        toInsert_.clear();
        removed_.clear();
        droppedDirty_ = false;
        return;
    }
    if (Write()) {
        toInsert_.clear();
        removed_.clear();
        droppedDirty_ = false;
        if (!lastFailure_.empty()) {
            lastFailure_.clear();
            Debug::Log("<color=green>Analytics outbox " + file_.string() + " written again</color>");
        }
    }
}

bool AnalyticsOutbox::Write() {
    std::string error;
    // The message is read before the reset, and only the first one is kept. Clearing the bindings
    // lets go of the pointers BindText handed over.
    auto step = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(db_);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    };
    // IMMEDIATE takes the write lock at once, so a busy file fails here, before any row is
    // written.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) error = sqlite3_errmsg(db_);
    for (auto it = toInsert_.begin(); ok && it != toInsert_.end(); ++it) {
        const auto list = events_.find(it->second);
        if (list == events_.end()) continue;
        const auto found = list->second.find(it->first);
        if (found == list->second.end()) continue;
        const AnalyticsEvent& e = found->second;
        sqlite3_bind_int64(insert_, 1, e.seq);
        BindText(insert_, 2, e.id);
        BindText(insert_, 3, e.service);
        BindText(insert_, 4, e.name);
        BindText(insert_, 5, e.params);
        sqlite3_bind_int64(insert_, 6, e.time);
        BindText(insert_, 7, e.session);
        ok = step(insert_);
    }
    for (size_t i = 0; ok && i < removed_.size(); ++i) {
        sqlite3_bind_int64(delete_, 1, removed_[i]);
        ok = step(delete_);
    }
    if (ok && droppedDirty_) {
        for (auto it = droppedCount_.begin(); ok && it != droppedCount_.end(); ++it) {
            BindText(dropped_, 1, it->first);
            sqlite3_bind_int64(dropped_, 2, it->second);
            ok = step(dropped_);
        }
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ok = false;
        error = sqlite3_errmsg(db_);
    }
    if (ok) return true;
    // Autocommit is off only while a transaction is open. It is already on again when BEGIN failed
    // or SQLite rolled back by itself, and a ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    const std::string message =
        "Analytics outbox " + file_.string() + " could not be written (" + error + "); will retry";
    // The same failure is logged once, not at every retry; a successful commit clears the text.
    if (message != lastFailure_) {
        lastFailure_ = message;
        Debug::LogError("<color=red>" + message + "</color>");
    }
    return false;
}

std::vector<const AnalyticsEvent*> AnalyticsOutbox::Oldest(const std::string& service, size_t limit) const {
    // The pointers lead into events_ and hold until Remove or the cap erases those events. Adding
    // others does not move map nodes.
    std::vector<const AnalyticsEvent*> out;
    auto it = events_.find(service);
    if (it == events_.end()) return out;
    for (const auto& [seq, e] : it->second) {
        if (out.size() >= limit) break;
        out.push_back(&e);
    }
    return out;
}

size_t AnalyticsOutbox::Count() const {
    size_t n = 0;
    for (const auto& [service, list] : events_) n += list.size();
    return n;
}

size_t AnalyticsOutbox::Count(const std::string& service) const {
    auto it = events_.find(service);
    return it == events_.end() ? 0 : it->second.size();
}

std::map<std::string, int64_t> AnalyticsOutbox::Counts() const {
    // Remove can leave a service with an empty list; such services are left out.
    std::map<std::string, int64_t> out;
    for (const auto& [service, list] : events_)
        if (!list.empty()) out[service] = static_cast<int64_t>(list.size());
    return out;
}

int64_t AnalyticsOutbox::Dropped(const std::string& service) const {
    auto it = droppedCount_.find(service);
    return it == droppedCount_.end() ? 0 : it->second;
}

}  // namespace ls
