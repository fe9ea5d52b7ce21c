#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"

namespace ls {

// The one road of every analytics event: Log() on the main thread keeps it in memory, the end of the
// frame commits the frame's events to the outbox in one transaction, and the uploader sends each
// service's oldest events as a JSON batch to its endpoint:
//
//   POST <endpoint>  {"service": S, "session": RUN, "dropped": N,
//                     "events": [{"id", "name", "params": {...}, "time": ms, "session"}]}
//
// Events leave the outbox only after a 2xx answer that the server confirms ({"stored": n, ...}); any
// other outcome keeps them and retries after a back-off that doubles up to a cap. Nothing here waits on
// the network: answers arrive through HttpClient::Poll() at the start of a frame.
class AnalyticsTransport : public EngineModule {
public:
    struct Options {
        std::map<std::string, std::string> endpoints;  // service -> address; "" keeps its events
        size_t batchSize = 100;
        std::chrono::milliseconds backoffStart{1000};
        std::chrono::milliseconds backoffMax{5 * 60 * 1000};
        long connectTimeoutMs = 3000;
        long totalTimeoutMs = 10000;
    };

    AnalyticsTransport(std::unique_ptr<AnalyticsOutbox> outbox, std::shared_ptr<HttpClient> http,
                       Options options);
    // Commits what was logged and drops the requests in flight (their events stay for the next run).
    ~AnalyticsTransport() override;

    // Main thread. `params` is a JSON object as text.
    void Log(std::string_view service, std::string_view name, std::string params);
    // Commits the frame's events (no I/O when there are none), then starts the uploads that are due.
    void EndFrame();
    void OnFrameEnd() override { EndFrame(); }

    // Starts the uploads that are due now; EndFrame() calls it.
    void Pump();
    AnalyticsOutbox& Outbox() { return *outbox_; }
    const std::string& Session() const { return session_; }
    size_t Logged() const { return logged_; }
    // Whether `service` is waiting out a back-off after a failed upload.
    bool BackingOff(const std::string& service) const;
    std::string NewId();

private:
    struct Lane {
        std::string endpoint;
        HttpClient::RequestId request = 0;
        std::vector<int64_t> seqs;
        int64_t droppedSent = 0;
        std::chrono::milliseconds backoff{0};
        double next = 0;  // seconds on Outside's clock: the next try after a failure
        bool failing = false;
    };

    void Send(const std::string& service, Lane& lane);
    void Answered(const std::string& service, const HttpResponse& response);

    std::unique_ptr<AnalyticsOutbox> outbox_;
    std::shared_ptr<HttpClient> http_;
    Options options_;
    std::map<std::string, Lane> lanes_;
    std::mt19937_64 random_;
    std::string session_;
    size_t logged_ = 0;
};

}  // namespace ls
