/*
 * Backs the ad start-up with two JSON documents fetched over HTTP and checks on the analytics
 * side. The progression document is requested once, parked in a shared state and read by key after
 * the ready flag turns true. The app configuration is instead handed straight to the caller's
 * callback and not kept here. Signing in sends nothing: it stores the player id, which the later
 * configuration request carries, so it has to come first.
 */
#include "ads/ServicesStartup.h"

#include <stdexcept>

#include "ads/RemoteValues.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/FAnalytics.h"
#include "platform/core/Engine.h"
#include "platform/net/NetModule.h"

namespace ls {

namespace {
HttpClient* Http() {
    Engine* e = Engine::TryGet();
    NetModule* net = e ? e->GetModule<NetModule>() : nullptr;
    return net && net->Http() ? net->Http().get() : nullptr;
}
}  // namespace

ServicesStartup::ServicesStartup(std::string remoteConfigUrl, std::string progressionConfigUrl,
                                 long connectTimeoutMs, long totalTimeoutMs)
    : remoteUrl_(std::move(remoteConfigUrl)),
      progressionUrl_(std::move(progressionConfigUrl)),
      connectMs_(connectTimeoutMs),
      totalMs_(totalTimeoutMs) {}

void ServicesStartup::InitializeProgressionAnalytics() {
    if (!AnalyticsServices::Available()) throw std::runtime_error("the analytics transport is not installed");
}

void ServicesStartup::ConfigFireBase(RemoteValues& rv) {
    // With no backend to report progress, the status is set to Failed here, so whoever watches it
    // gets an answer.
    if (FAnalytics::Instance)
        FAnalytics::Instance->ConfigFireBase();
    else
        rv.FirebaseInitialized = InitializationProcess::Failed;
}

void ServicesStartup::RequestRemoteConfigsUpdate() {
    HttpClient* http = Http();
    // A failed reply clears asking but leaves ready false, so a later call tries again; after a
    // success further calls do nothing.
    if (state_->ready || state_->asking || !http || progressionUrl_.empty()) return;
    state_->asking = true;
    HttpRequest q;
    q.url = progressionUrl_;
    q.connectTimeoutMs = connectMs_;
    q.totalTimeoutMs = totalMs_;
    // The reply may arrive after this object is gone; the weak pointer lets it be dropped then.
    std::weak_ptr<State> weak = state_;
    http->Send(std::move(q), [weak](const HttpResponse& r) {
        auto s = weak.lock();
        if (!s) return;
        s->asking = false;
        if (!r.ok()) return;
        nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
        if (!j.is_object()) return;
        s->progression = std::move(j);
        s->ready = true;
    });
}

std::optional<std::string> ServicesStartup::GetRemoteConfigValue(const std::string& key) {
    const auto& p = state_->progression;
    if (!p.contains(key)) return std::nullopt;
    const auto& v = p[key];
    if (v.is_string()) return v.get<std::string>();
    // Numbers and switches are read as their text, as the service hands them out.
    return v.dump();
}

void ServicesStartup::SignIn(const std::string& playerId) {
    if (!Http()) throw std::runtime_error("no network for the sign-in");
    playerId_ = playerId;
}

void ServicesStartup::FetchAppConfig(std::function<void(const nlohmann::json&)> done) {
    HttpClient* http = Http();
    // done is called on this path too, before the function returns, so callers must be ready for
    // an immediate answer.
    if (!http || remoteUrl_.empty()) {
        done(nlohmann::json::object());
        return;
    }
    HttpRequest q;
    q.url = remoteUrl_;
    q.connectTimeoutMs = connectMs_;
    q.totalTimeoutMs = totalMs_;
    if (!playerId_.empty()) q.headers.push_back({"X-Player-Id", playerId_});
    http->Send(std::move(q), [done](const HttpResponse& r) {
        // Parsing without exceptions yields a discarded value for malformed text, which is not an
        // object and so becomes {}.
        nlohmann::json j = r.ok() ? nlohmann::json::parse(r.body, nullptr, false) : nlohmann::json::object();
        done(j.is_object() ? j : nlohmann::json::object());
    });
}

}  // namespace ls
