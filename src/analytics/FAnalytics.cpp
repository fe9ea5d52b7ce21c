/*
 * Runs the backend's availability check on a worker thread and brings the outcome back to the main
 * thread. ConfigFireBase starts the thread, which leaves a status number in reported_; Update
 * takes it, joins the thread and logs a failure. In a live run the thread itself sets the app
 * handle, the collection switch and the start-up status, while in a recorded or replayed run
 * Update sets them from the value that Outside::Read returns.
 */
#include "analytics/FAnalytics.h"

#include <atomic>

#include "ads/RemoteValues.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/AppAnalytics.h"
#include "platform/core/Debug.h"
#include "platform/replay/Outside.h"

namespace ls {

namespace {
// app points here once a check has succeeded; static lifetime keeps that pointer valid.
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
    // A negative status turns into a huge size_t, so the one bound below also catches it and gives
    // "".
    const auto i = static_cast<size_t>(s);
    return i < std::size(names) ? names[i] : "";
}

void FAnalytics::OnDestroy() {
    // Destroying a joinable std::thread ends the program, and the task uses this object, so the
    // task is waited for here.
    if (check_.joinable()) check_.join();
}

void FAnalytics::ConfigFireBase() {
    // The status is one 32-bit field written whole; the task writes it through an atomic view.
    InitializationProcess* status = nullptr;
    if (RemoteValues* rv = RemoteValues::Instance.get()) {
        rv->FirebaseInitialized = InitializationProcess::InProgress;
        status = &rv->FirebaseInitialized;
    }
    // Assigning to a std::thread that is still joinable calls std::terminate, so an earlier check
    // is finished first.
    if (check_.joinable()) check_.join();
    // A replay takes the outcome from its recording.
    if (Outside::Replaying()) return;
    // What the check has to go on is read here, on the main thread; the task touches nothing else.
    const bool backend = AnalyticsServices::Available();
    // While a run is recorded the outcome reaches the game at a frame's update, through Outside, so a
    // replay sees it at the same frame.
    const bool direct = Outside::Live();
    check_ = std::thread([this, status, backend, direct] {
        const DependencyStatus result =
            backend ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
        if (direct) {
            if (result == DependencyStatus::Available) {
                app.store(&kDefaultApp);
                AppAnalytics::SetAnalyticsCollectionEnabled(true);
            }
            if (status)
                std::atomic_ref<InitializationProcess>(*status).store(result == DependencyStatus::Available
                                                                          ? InitializationProcess::Successfull
                                                                          : InitializationProcess::Failed);
        }
        // Stored last, so the writes above are done by the time Update sees a result, and its join
        // is short.
        reported_.store(static_cast<int32_t>(result));
    });
}

void FAnalytics::Update() {
    int32_t r = -1;
    if (Outside::Live()) {
        // The exchange puts -1 back, so one outcome is handled once.
        r = reported_.exchange(-1);
    } else {
        const Outside::Value v = Outside::Read(Outside::kBackend, [this] {
            const int32_t x = reported_.exchange(-1);
            // 0 is a real result (Available), so only a negative number means that nothing has
            // arrived yet.
            return x < 0 ? Outside::Value() : Outside::Value(x);
        });
        if (v.is_number_integer()) r = v.get<int32_t>();
        if (r >= 0) {
            if (static_cast<DependencyStatus>(r) == DependencyStatus::Available) {
                app.store(&kDefaultApp);
                AppAnalytics::SetAnalyticsCollectionEnabled(true);
            }
            if (RemoteValues* rv = RemoteValues::Instance.get())
                rv->FirebaseInitialized = static_cast<DependencyStatus>(r) == DependencyStatus::Available
                                              ? InitializationProcess::Successfull
                                              : InitializationProcess::Failed;
        }
    }
    if (r < 0) return;
    // A replay started no thread, hence the test. As an example, 3 is UnavailableMissing, so the
    // error ends in that name.
    if (check_.joinable()) check_.join();
    if (static_cast<DependencyStatus>(r) != DependencyStatus::Available)
        Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                        Name(static_cast<DependencyStatus>(r)));
}

void FAnalytics::InitializeFirebase() {
    AppAnalytics::SetAnalyticsCollectionEnabled(true);
    signUpMethod = "Google";
    // userId is a copy: a later change to UserID does not reach it until this runs again.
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
