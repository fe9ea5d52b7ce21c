#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/replay/Recording.h"

namespace ls {

// The game's HTTP client while a run is recorded or replayed: what each poll hands out is a read of
// Outside's "net" channel. A request is known by its channel (method and path) and its number among
// that channel's requests, so a recorded answer finds its request in a replay whatever port the server
// had. Recording, the network's own client does the work; replaying there is none, and nothing is sent.
class RecordedHttpClient : public HttpClient {
public:
    // `network` is null for a replay.
    explicit RecordedHttpClient(std::shared_ptr<HttpClient> network) : network_(std::move(network)) {}
    ~RecordedHttpClient() override;

    RequestId Send(HttpRequest request, Callback done) override;
    void Cancel(RequestId id) override;
    void CancelAll() override;
    size_t Poll() override;
    size_t InFlight() const override { return waiting_.size(); }

private:
    using Key = std::pair<std::string, uint64_t>;  // channel, number
    struct Waiting {
        RequestId id = 0, network = 0;
        Callback done;
    };
    std::shared_ptr<HttpClient> network_;
    std::map<Key, Waiting> waiting_;
    std::map<RequestId, Key> keys_;
    std::set<Key> cancelled_;
    std::map<std::string, uint64_t> sent_;
    std::vector<Recording::Answer> arrived_;  // by the network's poll, not handed out yet
    RequestId next_ = 0;
};

}  // namespace ls
