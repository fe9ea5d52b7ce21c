#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/StartupServices.h"

namespace ls {

// The start-up services on the game's services layer: the analytics transport, the app analytics
// backend (FAnalytics) and the two remote documents fetched over the network.
class ServicesStartup : public StartupServices {
public:
    ServicesStartup(std::string remoteConfigUrl, std::string progressionConfigUrl, long connectTimeoutMs,
                    long totalTimeoutMs);

    void InitializeProgressionAnalytics() override;
    void ConfigFireBase(RemoteValues& rv) override;
    void RequestRemoteConfigsUpdate() override;
    bool IsRemoteConfigsReady() override { return state_->ready; }
    bool IsRemoteConfigsPending() override { return state_->asking; }
    std::optional<std::string> GetRemoteConfigValue(const std::string& key) override;
    void SignIn(const std::string& playerId) override;
    void FetchAppConfig(std::function<void(const nlohmann::json& config)> done) override;

private:
    struct State {
        bool asking = false;
        bool ready = false;
        nlohmann::json progression = nlohmann::json::object();
    };
    std::string remoteUrl_, progressionUrl_, playerId_;
    long connectMs_, totalMs_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace ls
