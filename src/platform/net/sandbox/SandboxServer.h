#pragma once
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/sandbox/FaultPlan.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace ls {

class SandboxEventStore;

// The studio's back end in miniature, a real HTTP server bound to 127.0.0.1 only:
//
//   GET  /remote/NAME                 a remote-configuration document (404 when there is none)
//   GET  /ads/NETWORK/Init            a network's start-up: 200
//   GET  /ads/NETWORK/FORMAT?unit=ID  an ad fill {"format","title","colour","duration","revenue","unit"},
//                                     or 204 for no fill
//   POST /analytics/SERVICE           a batch {"session","dropped","events":[{"id","name","params",
//                                     "time","session"}]}; answers {"stored","duplicates"}
//   GET  /ping                        "pong"
//   GET  /admin/plan, POST /admin/plan   read or replace the fault plan (see FaultPlan)
//   GET  /admin/stats                 {"events", "duplicates", "requests"}
//
// Every route but /admin goes through the fault plan first.
class SandboxServer {
public:
    struct Options {
        int port = 0;                                        // 0: any free port
        std::filesystem::path db = ":memory:";               // the analytics events
        nlohmann::json remote = nlohmann::json::object();    // NAME -> document
        nlohmann::json creatives = nlohmann::json::array();  // the fills, by "format"
        nlohmann::json plan = nlohmann::json::object();      // the fault plan at start
    };

    // Reads {"remote": {...}, "creatives": [...]} into `options`. Throws std::runtime_error naming the
    // file, the field and the fault.
    static void LoadData(const std::filesystem::path& file, Options& options);
    static nlohmann::json ReadJsonFile(const std::filesystem::path& file);

    // Binds and starts serving on its own threads. Throws std::runtime_error when it cannot.
    explicit SandboxServer(Options options);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    int port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Throws std::runtime_error on a bad plan, keeping the old one.
    void SetPlan(const nlohmann::json& plan);
    long long EventCount() const;
    long long DuplicateCount() const;
    long long RequestCount() const;
    // Every ad request in the order it came: when, the path and the unit asked for.
    struct AdRequest {
        std::chrono::steady_clock::time_point at;
        std::string path, unit;
    };
    std::vector<AdRequest> AdRequests() const;
    void Stop();

private:
    // True when the fault answered the request by itself.
    bool ApplyFault(const httplib::Request& req, httplib::Response& res, bool isAd);
    void HandleAnalytics(const httplib::Request& req, httplib::Response& res);
    void HandleAd(const httplib::Request& req, httplib::Response& res);
    void HandleRemote(const httplib::Request& req, httplib::Response& res);
    // Waits `ms`, or until the plan changes when `ms` is negative; false when the server stops first.
    bool Hold(int ms);

    Options options_;
    std::unique_ptr<SandboxEventStore> store_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    FaultPlan plan_;
    long long planVersion_ = 0;
    long long requests_ = 0;
    std::vector<AdRequest> adRequests_;
    size_t nextCreative_ = 0;
    bool stopping_ = false;
};

}  // namespace ls
