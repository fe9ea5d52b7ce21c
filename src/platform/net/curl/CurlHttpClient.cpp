/*
 * Runs HTTP requests on a worker thread through libcurl's multi interface and hands the answers
 * back on the caller's thread. Send queues a job and wakes the worker; Run starts it,
 * FinishTransfer puts its result in finished_, and Poll takes it from there to the callback. The
 * queues and flags between the threads are guarded by mutex_, while callbacks_ is used without the
 * lock and so belongs to the thread that calls Send, Cancel and Poll.
 */
#include "platform/net/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <mutex>

namespace ls {

// Curl keeps pointers to the request body, the header list and the error buffer instead of copying
// them, so they live here until DropTransfer has cleaned up the handle.
struct CurlHttpClient::Transfer {
    RequestId id = 0;
    std::string requestBody;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLong = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

// Curl hands over the answer piece by piece. With kMaxBody at 4194304 bytes, a body of exactly
// that size still passes and one byte more fails.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // Returning short makes curl fail the transfer: a huge answer never reaches the game.
    if (body->size() + bytes > CurlHttpClient::kMaxBody) return 0;
    body->append(data, bytes);
    return bytes;
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { Run(); });
}

// The multi handle may be freed only after the join, because Run still drops its running transfers
// through it on the way out.
CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// A refused address goes through finished_ like a completed request, so its callback also runs in
// Poll and never inside Send.
HttpClient::RequestId CurlHttpClient::Send(HttpRequest request, Callback done) {
    const RequestId id = nextId_++;
    callbacks_[id] = std::move(done);
    {
        std::lock_guard lock(mutex_);
        if (!IsAllowedUrl(request.url)) {
            HttpResponse refused;
            refused.error = "refused: only http and https addresses are allowed";
            finished_.push_back({id, std::move(refused)});
            return id;
        }
        incoming_.push_back({id, std::move(request)});
    }
    Wake();
    return id;
}

// Erasing the callback is what silences the request, even when its answer already waits in
// finished_. An id that is unknown or already delivered changes nothing.
void CurlHttpClient::Cancel(RequestId id) {
    if (callbacks_.erase(id) == 0) return;
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    Wake();
}

// A Send right after this survives: Run drops the old transfers before it starts the jobs it took
// in the same round.
void CurlHttpClient::CancelAll() {
    callbacks_.clear();
    {
        std::lock_guard lock(mutex_);
        cancelAll_ = true;
        incoming_.clear();
        finished_.clear();
    }
    Wake();
}

size_t CurlHttpClient::Poll() {
    std::vector<Finished> done;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out lets the callbacks run without the lock, so they may call Send or
        // Cancel themselves.
        done.swap(finished_);
    }
    size_t ran = 0;
    for (Finished& f : done) {
        auto it = callbacks_.find(f.id);
        if (it == callbacks_.end()) continue;  // cancelled after it finished
        // The entry is moved out and erased first, since the callback may change callbacks_ and
        // invalidate the iterator.
        Callback cb = std::move(it->second);
        callbacks_.erase(it);
        if (cb) cb(f.response);
        ++ran;
    }
    return ran;
}

// If the worker is not waiting yet, curl makes its next poll return at once, so no wake is lost.
void CurlHttpClient::Wake() {
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::StartTransfer(Job& job) {
    CURL* easy = curl_easy_init();
    auto* t = new Transfer;
    t->id = job.id;
    const HttpRequest& r = job.request;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy turns off the proxy variables of the environment: traffic goes where the address says.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Curl reads a timeout of 0 as its default or as no limit at all, so zero and negative values
    // become 1 ms.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs > 0 ? r.connectTimeoutMs : 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs > 0 ? r.totalTimeoutMs : 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->body);
    for (const auto& [name, value] : r.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    if (r.method == "POST") {
        // Copied because CURLOPT_POSTFIELDS keeps only the pointer and the job is gone after this
        // round of Run.
        t->requestBody = r.body;
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
        // No "Expect: 100-continue" round trip for larger batches.
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    running_[job.id] = easy;
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
}

void CurlHttpClient::DropTransfer(void* handle) {
    CURL* easy = static_cast<CURL*>(handle);
    Transfer* t = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
    curl_easy_cleanup(easy);
    if (t) {
        curl_slist_free_all(t->headers);
        running_.erase(t->id);
        delete t;
    }
}

void CurlHttpClient::FinishTransfer(void* handle, int result) {
    CURL* easy = static_cast<CURL*>(handle);
    Transfer* t = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
    HttpResponse response;
    if (result == CURLE_OK) {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        // The body has to be moved out before DropTransfer deletes the Transfer.
        response.body = std::move(t->body);
    } else {
        const auto code = static_cast<CURLcode>(result);
        response.error = t->error[0] ? t->error : curl_easy_strerror(code);
        if (code == CURLE_WRITE_ERROR) response.error = "the answer is longer than the client accepts";
    }
    {
        std::lock_guard lock(mutex_);
        // Until the worker has picked up a CancelAll, results that still complete are discarded
        // here.
        if (!cancelAll_) finished_.push_back({t->id, std::move(response)});
    }
    DropTransfer(easy);
}

void CurlHttpClient::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    for (;;) {
        std::deque<Job> jobs;
        std::vector<RequestId> cancels;
        bool cancelAll = false;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            jobs.swap(incoming_);
            cancels.swap(cancels_);
            cancelAll = cancelAll_;
            cancelAll_ = false;
        }
        if (cancelAll) {
            while (!running_.empty()) DropTransfer(running_.begin()->second);
        }
        // A cancel always follows its send, so the sends of this round go first.
        for (Job& job : jobs) StartTransfer(job);
        for (RequestId id : cancels) {
            auto it = running_.find(id);
            if (it != running_.end()) DropTransfer(it->second);
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) FinishTransfer(msg->easy_handle, msg->data.result);
        }
        // Woken at once by Send, Cancel and the destructor; otherwise curl's own timers decide.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!running_.empty()) DropTransfer(running_.begin()->second);
}

}  // namespace ls
