#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/ads/AdFillSource.h"
#include "platform/net/HttpClient.h"

namespace ls {

// Start-up and fills from the ad server over HTTP:
//   GET <adServer>/<network>/Init             200: the network may start
//   GET <adServer>/<network>/<Format>?unit=ID 200 {"title","colour","duration","revenue",...}, 204: no fill
// The SDK key travels in a header, so it never lands in an address or a server's request log.
class HttpAdFillSource : public AdFillSource {
public:
    HttpAdFillSource(std::shared_ptr<HttpClient> http, std::string adServer, std::string network,
                     long connectTimeoutMs, long totalTimeoutMs);
    ~HttpAdFillSource() override;

    void Start(const std::string& sdkKey, std::function<void(const std::string& error)> done) override;
    void RequestFill(AdUnitFormat format, const std::string& unit, std::function<void(Fill)> done) override;
    void CancelAll() override;
    void Poll() override;
    // Headless runs wait up to this long per frame for the answers in flight (0: never wait).
    void SetPace(int ms) { paceMs_ = ms; }

    // The answer to a fill request, as the server sent it.
    static Fill ParseFill(const HttpResponse& r);
    static std::string FormatPath(AdUnitFormat f);

private:
    HttpRequest Get(const std::string& path) const;
    void Track(HttpClient::RequestId id) { inFlight_->insert(id); }

    std::shared_ptr<HttpClient> http_;
    std::string base_, network_;
    long connectMs_, totalMs_;
    int paceMs_ = 0;
    // Shared with the callbacks, which may outlive nothing: CancelAll stops them all.
    std::shared_ptr<std::set<HttpClient::RequestId>> inFlight_ =
        std::make_shared<std::set<HttpClient::RequestId>>();
};

}  // namespace ls
