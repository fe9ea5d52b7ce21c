#include "analytics/FAnalytics.h"

#include <atomic>

#include "ads/RemoteValues.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/AppAnalytics.h"
#include "platform/core/Debug.h"

namespace ls {

namespace {
const FAnalytics::App kDefaultApp;
}

const char* FAnalytics::Name(DependencyStatus s) {
    static const char* names[] = {"Available",
                                  "UnavailableDisabled",
                                  "UnavailableInvalid",
                                  "UnavailableMissing",
                                  "UnavailablePermission",
                                  "UnavailableUpdating",
                                  "UnavailableUpdaterequired",
                                  "UnavailableOther"};
    const auto i = static_cast<size_t>(s);
    return i < std::size(names) ? names[i] : "";
}

void FAnalytics::OnDestroy() {
    if (check_.joinable()) check_.join();
}

void FAnalytics::ConfigFireBase() {
    // The status is one 32-bit field written whole; the task writes it through an atomic view.
    InitializationProcess* status = nullptr;
    if (RemoteValues* rv = RemoteValues::Instance.get()) {
        rv->FirebaseInitialized = InitializationProcess::InProgress;
        status = &rv->FirebaseInitialized;
    }
    if (check_.joinable()) check_.join();
    // What the check has to go on is read here, on the main thread; the task touches nothing else.
    const bool backend = AnalyticsServices::Available();
    check_ = std::thread([this, status, backend] {
        const DependencyStatus result =
            backend ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
        if (result == DependencyStatus::Available) {
            app.store(&kDefaultApp);
            AppAnalytics::SetAnalyticsCollectionEnabled(true);
        }
        if (status)
            std::atomic_ref<InitializationProcess>(*status).store(result == DependencyStatus::Available
                                                                      ? InitializationProcess::Successfull
                                                                      : InitializationProcess::Failed);
        reported_.store(static_cast<int32_t>(result));
    });
}

void FAnalytics::Update() {
    const int32_t r = reported_.exchange(-1);
    if (r < 0) return;
    if (check_.joinable()) check_.join();
    if (static_cast<DependencyStatus>(r) != DependencyStatus::Available)
        Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                        Name(static_cast<DependencyStatus>(r)));
}

void FAnalytics::InitializeFirebase() {
    AppAnalytics::SetAnalyticsCollectionEnabled(true);
    signUpMethod = "Google";
    userId = UserID;
    sessionTimeoutMinutes = 30;
    firebaseInitialized = true;
}

void FAnalytics::LogFirebaseEvent() {
    AppAnalytics::LogEvent("login");
}

void FAnalytics::LogFirebaseEvent(float) {
    AppAnalytics::LogEvent("progress", {{"percent", 0.4}});
}

void FAnalytics::LogFirebaseEvent(const std::string&) {}
void FAnalytics::LogFirebaseEvent(const std::string&, int) {}
void FAnalytics::LogFirebaseEvent(const std::string&, float) {}
void FAnalytics::LogFirebaseEvent(const std::string&, const std::string&) {}

}  // namespace ls
