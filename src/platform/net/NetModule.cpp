/*
 * Chooses the HTTP client for the run and polls it at each frame start, which is when callbacks
 * run. A replay gets a client with nothing behind it; otherwise the sandbox server, if configured,
 * comes first, then the curl client, wrapped in a RecordedHttpClient unless Outside::Live() holds.
 */
#include "platform/net/NetModule.h"

#include "platform/net/curl/CurlHttpClient.h"
#include "platform/net/sandbox/SandboxServer.h"
#include "platform/replay/Outside.h"
#include "platform/replay/RecordedHttpClient.h"

namespace ls {

NetModule::NetModule(ServicesConfig& config, const std::filesystem::path& sandboxData,
                     const std::filesystem::path& sandboxDb) {
    if (Outside::Replaying()) {
        // The answers come from the recording: no server, and nothing goes out.
        if (config.UsesSandbox()) config.ResolveSandbox(0);
        http_ = std::make_shared<RecordedHttpClient>(nullptr);
        return;
    }
    if (config.UsesSandbox()) {
        SandboxServer::Options options;
        SandboxServer::LoadData(sandboxData, options);
        options.db = sandboxDb;
        sandbox_ = std::make_unique<SandboxServer>(std::move(options));
        // The port comes from the server, so the server must exist before config is resolved.
        config.ResolveSandbox(sandbox_->port());
    }
    http_ = std::make_shared<CurlHttpClient>();
    if (!Outside::Live()) http_ = std::make_shared<RecordedHttpClient>(std::move(http_));
}

NetModule::~NetModule() {
    // Cancelled before the client is released and the server stopped, so no callback runs during
    // teardown.
    if (http_) http_->CancelAll();
    http_.reset();
    if (sandbox_) sandbox_->Stop();
}

void NetModule::OnFrameStart() {
    http_->Poll();
}

}  // namespace ls
