#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsEvent.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

// Analytics events that have not reached their service yet, in an SQLite file that the sqlite3 tool can
// read:
//
//   outbox(seq, id, service, name, params, time, session)
//   dropped(service, count)   -- events given up to the cap, still to be reported
//
// Everything is mirrored in memory, so only Commit() touches the file: what was added or removed since
// the last commit goes in one transaction, and a commit with nothing to do does no I/O. Once Commit()
// returns, its events survive the process being killed. A file that is not a usable outbox is moved
// aside as "<file>.corrupt-<UTC time>" and a fresh one is started. Main thread only.
class AnalyticsOutbox {
public:
    // Never returns null; when no file can be used at all, the events live in memory for this run.
    static std::unique_ptr<AnalyticsOutbox> Open(const std::filesystem::path& file, size_t cap = 10000);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Pending until the next Commit(); `e.seq` is assigned here.
    void Add(AnalyticsEvent e);
    // Delivered events; they leave the memory at once and the file at the next Commit().
    void Remove(const std::string& service, const std::vector<int64_t>& seqs);
    // `count` dropped events of `service` were reported to it.
    void AckDropped(const std::string& service, int64_t count);
    // The oldest events of `service` up to `lastSeq` are out in a request: the cap leaves them alone.
    void SetInFlight(const std::string& service, int64_t lastSeq);

    // Writes what is pending in one transaction, then enforces the cap (the oldest go first).
    void Commit();
    bool HasPending() const {
        return !added_.empty() || !toInsert_.empty() || !removed_.empty() || droppedDirty_;
    }

    // Committed events of `service`, oldest first, at most `limit`.
    std::vector<const AnalyticsEvent*> Oldest(const std::string& service, size_t limit) const;
    size_t Count() const;
    size_t Count(const std::string& service) const;
    // Committed events by service.
    std::map<std::string, int64_t> Counts() const;
    int64_t Dropped(const std::string& service) const;
    const std::filesystem::path& File() const { return file_; }
    bool InMemoryOnly() const { return db_ == nullptr; }

private:
    explicit AnalyticsOutbox(std::filesystem::path file, size_t cap);
    // Empty when the file is ready; otherwise why not, and whether the file itself is bad.
    std::string Connect(bool& badFile);
    bool Load();
    void Disconnect();
    bool Write();
    void EnforceCap();

    std::filesystem::path file_;
    size_t cap_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* dropped_ = nullptr;

    std::map<std::string, std::map<int64_t, AnalyticsEvent>> events_;
    std::map<std::string, int64_t> droppedCount_;
    std::map<std::string, int64_t> inFlight_;
    std::vector<AnalyticsEvent> added_;        // logged, not in memory yet
    std::map<int64_t, std::string> toInsert_;  // in memory, not in the file yet: seq -> service
    std::vector<int64_t> removed_;             // gone from memory, still in the file
    bool droppedDirty_ = false;
    int64_t nextSeq_ = 1;
    std::string lastFailure_;
};

}  // namespace ls
