#pragma once
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServicesConfig.h"

namespace ls {

class SandboxServer;

// The network as the game sees it: the HTTP client, whose answers are handed out at the start of every
// frame, and the in-process sandbox server when the services file names it. While a run is recorded
// every answer passes through Outside; a replay has neither server nor network.
class NetModule : public EngineModule {
public:
    // Starts the sandbox on an ephemeral loopback port when `config` uses it (its remote documents and
    // ad creatives from `sandboxData`, its analytics events in `sandboxDb`) and points the sandbox
    // addresses of `config` at it. Throws std::runtime_error when the sandbox cannot start.
    NetModule(ServicesConfig& config, const std::filesystem::path& sandboxData,
              const std::filesystem::path& sandboxDb);
    // Requests in flight are dropped at once; a server that never answers does not hold the exit.
    ~NetModule() override;

    void OnFrameStart() override;
    const std::shared_ptr<HttpClient>& Http() const { return http_; }
    SandboxServer* Sandbox() const { return sandbox_.get(); }

private:
    std::unique_ptr<SandboxServer> sandbox_;
    std::shared_ptr<HttpClient> http_;
};

}  // namespace ls
