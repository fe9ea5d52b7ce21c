#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ls {

class RemoteValues;

// The analytics and remote-configuration services the ad start-up drives: the progression analytics
// service and its remote configuration, the app analytics backend, and the remote-configuration service
// behind an anonymous sign-in. The services layer provides them; tests provide doubles.
class StartupServices {
public:
    virtual ~StartupServices() = default;

    // Throws on failure.
    virtual void InitializeProgressionAnalytics() = 0;
    // Starts the app analytics backend; sets `rv.FirebaseInitialized` to InProgress and later to
    // Successfull or Failed.
    virtual void ConfigFireBase(RemoteValues& rv) = 0;

    // The progression service's remote configuration.
    virtual void RequestRemoteConfigsUpdate() = 0;
    virtual bool IsRemoteConfigsReady() = 0;
    // An update asked for is still on its way.
    virtual bool IsRemoteConfigsPending() { return false; }
    virtual std::optional<std::string> GetRemoteConfigValue(const std::string& key) = 0;

    // The remote-configuration service: signs in as `playerId` (throws when that fails) and then fetches;
    // `done` gets the app configuration, an empty object when the fetch failed.
    virtual void SignIn(const std::string& playerId) = 0;
    virtual void FetchAppConfig(std::function<void(const nlohmann::json& config)> done) = 0;
};

}  // namespace ls
