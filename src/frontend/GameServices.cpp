#include "frontend/GameServices.h"

#include "frontend/ServicesFile.h"
#include "platform/analytics/AnalyticsTransport.h"
#include "platform/app/Application.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/net/NetModule.h"

namespace ls {

ServicesConfig InstallServices(Engine& engine, const std::filesystem::path& servicesFile,
                               const std::filesystem::path& dataDir) {
    const std::filesystem::path file =
        servicesFile.empty() ? Application::contentPath() / "services.json" : servicesFile;
    ServicesConfig config =
        LoadServicesFile(file, servicesFile.empty() ? "content/services.json" : file.string());

    std::unique_ptr<NetModule> net;
    std::shared_ptr<HttpClient> http;
    try {
        net = std::make_unique<NetModule>(config, Application::contentPath() / "sandbox.json",
                                          dataDir / "sandbox.db");
        http = net->Http();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("<color=red>The online services could not start (") + e.what() +
                        "); analytics events wait in the outbox</color>");
    }
    AnalyticsTransport::Options options;
    options.endpoints = config.analytics;
    options.connectTimeoutMs = config.connectTimeoutMs;
    options.totalTimeoutMs = config.totalTimeoutMs;
    options.backoffStart = std::chrono::milliseconds(config.backoffStartMs);
    options.backoffMax = std::chrono::milliseconds(config.backoffMaxMs);
    ModuleInstaller::InstallServices(
        engine, std::move(net),
        std::make_unique<AnalyticsTransport>(AnalyticsOutbox::Open(dataDir / "analytics.db"), std::move(http),
                                             std::move(options)));
    return config;
}

}  // namespace ls
