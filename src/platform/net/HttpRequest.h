#pragma once
#include <string>
#include <utility>
#include <vector>

namespace ls {

// One HTTP exchange as the game asks for it. Both timeouts always apply: nothing waits forever.
struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;             // http or https only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
};

// What came back. `status` is 0 when no answer arrived (refused, reset, timed out, bad address);
// `error` then says why.
struct HttpResponse {
    long status = 0;
    std::string body;
    std::string error;
    bool ok() const { return status >= 200 && status < 300; }
};

}  // namespace ls
