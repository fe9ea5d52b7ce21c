#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpClient.h"

namespace ls {

// HttpClient on libcurl: one worker thread drives every transfer through one multi handle. The worker
// only moves bytes; callbacks wait in a queue until the main thread's Poll(). Certificates are verified,
// only http and https are spoken, no proxy is used and no redirect is followed.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    // Cancels everything in flight and joins the worker; returns within a few milliseconds even when a
    // server never answers.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId Send(HttpRequest request, Callback done) override;
    void Cancel(RequestId id) override;
    void CancelAll() override;
    size_t Poll() override;
    size_t InFlight() const override { return callbacks_.size(); }

    // Largest answer body kept; a longer one fails the request.
    static constexpr size_t kMaxBody = 4u << 20;

private:
    struct Job {
        RequestId id;
        HttpRequest request;
    };
    struct Finished {
        RequestId id;
        HttpResponse response;
    };
    struct Transfer;

    void Run();
    void Wake();
    void StartTransfer(Job& job);
    void FinishTransfer(void* easy, int result);
    void DropTransfer(void* easy);

    void* multi_ = nullptr;
    std::thread worker_;

    // Shared with the worker.
    std::mutex mutex_;
    std::deque<Job> incoming_;
    std::vector<RequestId> cancels_;
    bool cancelAll_ = false;
    bool stop_ = false;
    std::vector<Finished> finished_;

    // Worker only.
    std::unordered_map<RequestId, void*> running_;

    // Main thread only.
    std::unordered_map<RequestId, Callback> callbacks_;
    std::atomic<RequestId> nextId_{1};
};

}  // namespace ls
