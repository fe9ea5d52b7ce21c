#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ls {

// The one place the front end reaches the ad and analytics services through: start them, ask how far
// they are, whether the remote switch sends the player straight into the mission, the game-start event
// and the placement policy's interstitial. Statuses are the values
// of InitializationProcess (None 0, InProgress 1, Successfull 2, Failed 3). It asks RemoteValues and
// AB_testing_Script when they are live; without them the start-up finds the services ready at once.
// Tests put in their own hooks.
class ServicesLink {
public:
    static constexpr int kNone = 0, kInProgress = 1, kSuccessfull = 2, kFailed = 3;

    struct Step {
        std::string name;
        int status = kNone;
    };
    struct Hooks {
        std::function<void()> start;
        std::function<int()> allInitialized;
        std::function<std::vector<Step>()> steps;
        std::function<std::optional<bool>()> directGameplay;  // nullopt: no placement policy
        std::function<void()> gameStartEvent;
        std::function<bool()> showAdmobAds;  // false: no placement policy
    };

    static void Start();
    static int AllInitialized();
    static std::vector<Step> Steps();
    static std::optional<bool> DirectGameplay();
    // The analytics game-start event.
    static void GameStartEvent();
    // The placement policy's primary-network interstitial; false when there is no policy.
    static bool ShowAdmobAds();

    static void SetHooks(Hooks hooks);
    static void ResetHooks();
};

}  // namespace ls
