#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/net/HttpRequest.h"

namespace ls {

// Asynchronous HTTP. Requests run off the main thread; their callbacks run only inside Poll(), which the
// game calls on the main thread at the start of a frame, so game code never runs on another thread.
class HttpClient {
public:
    using RequestId = uint64_t;
    using Callback = std::function<void(const HttpResponse&)>;

    virtual ~HttpClient() = default;

    // Never blocks. A request the client refuses (not http/https, no host) still answers, with an error,
    // at the next Poll().
    virtual RequestId Send(HttpRequest request, Callback done) = 0;
    // The request stops and its callback never runs.
    virtual void Cancel(RequestId id) = 0;
    // Stops every request in flight; their callbacks never run. Returns at once.
    virtual void CancelAll() = 0;
    // Runs the callbacks of the requests that finished since the last call; returns how many ran.
    virtual size_t Poll() = 0;
    // Requests sent whose callback has not run yet.
    virtual size_t InFlight() const = 0;

    // http:// or https:// followed by a host, no blanks or control characters.
    static bool IsAllowedUrl(std::string_view url);
};

}  // namespace ls
