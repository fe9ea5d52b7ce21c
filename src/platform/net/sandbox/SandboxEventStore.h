#pragma once
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

struct sqlite3;

namespace ls {

// The sandbox server's collection of analytics events, an SQLite file that the sqlite3 tool can read:
//
//   events(id PRIMARY KEY, service, name, params JSON, time ms, session, received ms)
//   drops(batch PRIMARY KEY, service, count)   -- events the game had to drop, as reported
//
// Events are stored by id, so a batch that arrives twice counts once. Thread-safe.
class SandboxEventStore {
public:
    struct Result {
        int stored = 0;
        int duplicates = 0;
    };

    // ":memory:" keeps the events in memory. Throws std::runtime_error when the file cannot be used.
    explicit SandboxEventStore(const std::filesystem::path& file);
    ~SandboxEventStore();
    SandboxEventStore(const SandboxEventStore&) = delete;
    SandboxEventStore& operator=(const SandboxEventStore&) = delete;

    // Stores one checked batch (see SandboxServer for its form) in one transaction.
    Result Store(const std::string& service, const nlohmann::json& batch);
    long long Count() const;
    long long Duplicates() const;

private:
    void Exec(const char* sql);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    long long duplicates_ = 0;
};

}  // namespace ls
