#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ls {

// The command line of the game and the headless runner.
struct RunOptions {
    bool headless = false;
    std::string dataDir;       // empty: the default data folder
    std::string contentDir;    // empty: the content/ folder the game was built with
    std::string servicesFile;  // empty: services.json of the content folder
    uint64_t seed = 1;
    std::optional<long long> frames;
    std::optional<double> seconds;  // game clock seconds (unscaled)
    std::string scenario;
    bool play = false;
    bool adTest = false;  // start in the ad test scene
    std::string dump;
    bool markers = false;
    bool offline = false;  // report no network route (the no-connection dialog's case)
    bool online = false;   // report a network route whatever the machine has (tests of the video offers)
    std::string screenshot;
    double screenshotAt = 1.0;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool help = false;
    std::string record;  // writes a recording of the run here
    std::string replay;  // plays this recording headless
    int botLevel = 0;    // above 0: the mission bot plays this level, on settings of its own
};

// Exit statuses.
enum RunStatus : int {
    kRunOk = 0,
    kRunFailed = 1,
    kRunUsage = 2,
    kRunScenarioError = 3,
    kRunContentError = 4,
    kRunBotNotWon = 5,
    kRunRecordingError = 6,  // a recording that cannot be read, is for other files, or is not followed
};

// Parses argv; on a bad option returns nullopt and writes the reason to `error`.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error);
const char* RunUsage();
// Runs the game to its end; returns the exit status.
int RunGame(const RunOptions& options);

}  // namespace ls
