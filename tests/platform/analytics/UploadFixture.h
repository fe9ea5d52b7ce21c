#pragma once
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/analytics/AnalyticsTransport.h"
#include "platform/net/curl/CurlHttpClient.h"

// The distinct event ids in a sandbox server's database, optionally of one service.
inline std::set<std::string> ServerIds(const std::string& db, const std::string& service = "") {
    std::set<std::string> ids;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return ids;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "select id from events where ?1 = '' or service = ?1", -1, &s, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(s, 1, service.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            ids.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return ids;
}

// Options for tests: short timeouts and back-off so faults cost milliseconds.
inline ls::AnalyticsTransport::Options QuickOptions(const std::map<std::string, std::string>& endpoints) {
    ls::AnalyticsTransport::Options o;
    o.endpoints = endpoints;
    o.connectTimeoutMs = 300;
    o.totalTimeoutMs = 300;
    o.backoffStart = std::chrono::milliseconds(20);
    o.backoffMax = std::chrono::milliseconds(160);
    return o;
}

// Frames as the game runs them: answers at the start, commit and uploads at the end.
inline bool RunFramesUntil(ls::HttpClient& http, ls::AnalyticsTransport& t, const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        http.Poll();
        t.EndFrame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
