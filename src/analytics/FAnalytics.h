#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ls {

// The app analytics backend's wrapper. ConfigFireBase() runs the backend's dependency check on a worker
// task, which writes only the start-up status, the backend's app handle and the collection switch; the
// main thread polls the result once per frame.
class FAnalytics : public Singleton<FAnalytics> {
    LS_COMPONENT(FAnalytics)
public:
    enum class DependencyStatus : int32_t {
        Available = 0,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdating,
        UnavailableUpdaterequired,
        UnavailableOther
    };
    // The backend's default app: where its events go.
    struct App {
        std::string name = "[DEFAULT]";
    };

    static inline Current<FAnalytics>& Instance = current;
    std::string UserID = "TestUser";
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool firebaseInitialized = false;
    std::atomic<const App*> app{nullptr};
    // The backend's user settings, as InitializeFirebase leaves them.
    std::string signUpMethod, userId;
    int sessionTimeoutMinutes = 0;

    void ConfigFireBase();
    void InitializeFirebase();
    void LogFirebaseEvent();
    void LogFirebaseEvent(float num);
    void LogFirebaseEvent(const std::string& title);
    void LogFirebaseEvent(const std::string& title, int value);
    void LogFirebaseEvent(const std::string& title, float value);
    void LogFirebaseEvent(const std::string& title, const std::string& value);

    static const char* Name(DependencyStatus s);

    void Update() override;
    void OnDestroy() override;

private:
    std::thread check_;
    std::atomic<int32_t> reported_{-1};  // the check's status, once it is known
};

}  // namespace ls
