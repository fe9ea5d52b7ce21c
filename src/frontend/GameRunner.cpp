#include "frontend/GameRunner.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "diagnostics/AdTestScene.h"
#include "diagnostics/MissionBot.h"
#include "frontend/GameServices.h"
#include "frontend/GameSetup.h"
#include "mission/MissionTypes.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/GameContent.h"
#include "platform/app/Application.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/FixedClock.h"
#include "platform/core/Random.h"
#include "platform/core/RealClock.h"
#include "platform/core/SceneDump.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/runner/Scenario.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/window/WindowBackends.h"
#include "platform/window/WindowInput.h"
#include "player/PlayerScenarioSteps.h"

namespace ls {

const char* RunUsage() {
    return "usage: longshot [--headless] [--data-dir DIR] [--content DIR] [--services FILE] [--seed N]\n"
           "                [--frames N] [--seconds S]\n"
           "                [--scenario FILE] [--play] [--dump FILE] [--markers] [--offline] [--online]\n"
           "                [--bot-level N] [--ad-test]\n"
           "                [--screenshot FILE] [--screenshot-at S] [--size WxH] [--fullscreen]\n";
}

std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        auto number = [&](const char* what, auto& out) -> bool {
            auto v = value(what);
            if (!v) return false;
            try {
                size_t used = 0;
                if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(out)>>)
                    out = std::stod(*v, &used);
                else
                    out = static_cast<std::remove_reference_t<decltype(out)>>(std::stoll(*v, &used));
                if (used != v->size()) throw std::invalid_argument(*v);
            } catch (const std::exception&) {
                error = a + ": '" + *v + "' is not " + what;
                return false;
            }
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--play") {
            o.play = true;
        } else if (a == "--ad-test") {
            o.adTest = true;
        } else if (a == "--markers") {
            o.markers = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--online") {
            o.online = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--content") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.contentDir = *v;
        } else if (a == "--services") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.servicesFile = *v;
        } else if (a == "--scenario") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.scenario = *v;
        } else if (a == "--dump") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.dump = *v;
        } else if (a == "--screenshot") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--bot-level") {
            long long n = 0;
            if (!number("a level number", n) || n < 1 || n > 1000000) {
                if (error.empty() || error.find("is not") == std::string::npos)
                    error = "--bot-level needs a level number from 1 to 1000000";
                return std::nullopt;
            }
            o.botLevel = static_cast<int>(n);
            o.play = true;
        } else if (a == "--seed") {
            long long s = 0;
            if (!number("a number", s)) return std::nullopt;
            o.seed = static_cast<uint64_t>(s);
        } else if (a == "--frames") {
            long long f = 0;
            if (!number("a number", f) || f < 0) {
                if (error.empty()) error = "--frames needs a count of 0 or more";
                return std::nullopt;
            }
            o.frames = f;
        } else if (a == "--seconds" || a == "--screenshot-at") {
            double s = 0;
            if (!number("a number of seconds", s) || s < 0) {
                if (error.empty()) error = a + " needs 0 or more seconds";
                return std::nullopt;
            }
            if (a == "--seconds")
                o.seconds = s;
            else
                o.screenshotAt = s;
        } else if (a == "--size") {
            auto v = value("a size such as 1280x720");
            if (!v) return std::nullopt;
            if (std::sscanf(v->c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
                error = "--size: '" + *v + "' is not a size such as 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.botLevel > 0 && !o.scenario.empty()) {
        error = "--bot-level plays on its own and cannot take a --scenario";
        return std::nullopt;
    }
    return o;
}

namespace {
// A bot run without a data folder of its own plays in a fresh temporary one, removed when it ends: its
// log, analytics events and player id are the bot's, not the player's.
struct BotDataDir {
    std::filesystem::path path;
    explicit BotDataDir(const RunOptions& o) {
        if (o.botLevel <= 0 || !o.dataDir.empty()) return;
        std::string tmpl = (std::filesystem::temp_directory_path() / "longshot-bot-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~BotDataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

std::filesystem::path DataDir(const RunOptions& o, const BotDataDir& bot) {
    if (!bot.path.empty()) return bot.path;
    return o.dataDir.empty() ? Application::persistentDataPath() : std::filesystem::path(o.dataDir);
}
}  // namespace

int RunGame(const RunOptions& o) {
    const BotDataDir botData(o);
    const std::filesystem::path data = DataDir(o, botData);
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    Application::SetPersistentDataPath(data);
    Application::SetHeadless(o.headless);
    if (!o.contentDir.empty()) Application::SetContentPath(o.contentDir);
    Debug::SetLogFile(data / "log.txt");
    // Closed on every way out, after the engine has gone (its destroys still log).
    struct LogFileCloser {
        ~LogFileCloser() { Debug::SetLogFile({}); }
    } closeLog;
    // Nothing in a run reads the lines back; kept, they would pile up with every mission restart.
    struct HistoryOff {
        bool was = Debug::KeepsHistory();
        HistoryOff() { Debug::SetKeepHistory(false); }
        ~HistoryOff() { Debug::SetKeepHistory(was); }
    } historyOff;
    Random::InitState(o.seed);

    // The scenario is read before anything starts, so a bad file fails fast.
    RegisterPlayerScenarioSteps();
    std::optional<Scenario> scenario;
    try {
        if (!o.scenario.empty()) scenario = Scenario::Load(o.scenario);
    } catch (const ScenarioError& e) {
        std::cerr << "longshot: " << e.what() << '\n';
        return kRunScenarioError;
    }

    int status = kRunOk;
    {
        Engine engine;
        if (o.botLevel > 0) {
            // The bot plays on settings of its own, so a player's progress is never touched: the level
            // asked for, with the bullet allowance every mission must be won with.
            engine.SetSettings(SettingsStore::OpenInMemory());
            PlayerPrefs::SetInt("IniSystemsValues", 1);
            PlayerPrefs::SetInt("_Level", o.botLevel);
            PlayerPrefs::SetInt("Bullets_", ContentLoader::kMissionBullets);
        } else {
            engine.SetSettings(SettingsStore::Open(data / "settings.db"));
        }
        if (o.headless) {
            engine.SetClock(std::make_unique<FixedClock>(1.0 / 60.0));
            ModuleInstaller::InstallHeadless(engine);
        } else {
            engine.SetClock(std::make_unique<RealClock>());
            WindowOptions w;
            w.width = o.width;
            w.height = o.height;
            w.fullscreen = o.fullscreen;
            w.screenshotFile = o.screenshot;
            w.screenshotAt = o.screenshotAt;
            try {
                ModuleInstaller::InstallWindow(engine, w);
            } catch (const std::exception& e) {
                std::cerr << "longshot: cannot open the window: " << e.what() << " (try --headless)\n";
                return kRunFailed;
            }
        }
        if (o.markers) DebugDraw::SetEnabled(true);
        // The machine's network check reports no route; nothing else changes.
        if (o.offline) Application::OverrideReachability(static_cast<int>(NetworkReachability::NotReachable));
        if (o.online)
            Application::OverrideReachability(
                static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork));

        try {
            const ServicesConfig services = InstallServices(engine, o.servicesFile, data);
            GameOptions game;
            game.directPlay = o.play;
            game.links = services.links;
            InstallGame(engine, game, o.adTest ? kAdTestScene : static_cast<int>(SceneNames::Splash));
            if (!o.headless) WindowInput::DiagnosticsKey = [&engine] { engine.LoadScene(kAdTestScene); };
        } catch (const ContentError& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            return kRunContentError;
        } catch (const std::exception& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            return kRunFailed;
        }

        // Without a scenario or a limit a headless run stops after 10 seconds of game clock.
        std::optional<double> seconds = o.seconds;
        std::unique_ptr<MissionBot> bot;
        if (o.botLevel > 0) {
            bot = std::make_unique<MissionBot>(std::cout);
            std::cout << "bot: level " << o.botLevel << ", seed " << o.seed << '\n';
        }
        if (o.headless && !scenario && !bot && !o.frames && !seconds) seconds = 10.0;

        try {
            if (bot) {
                // The bot takes the place of a scenario: its decisions come after every frame.
                while (!engine.QuitRequested()) {
                    if (o.frames && engine.frameCount() >= *o.frames) break;
                    if (seconds && engine.unscaledTime() >= *seconds - 1e-9) break;
                    engine.Step();
                    if (bot->Step()) break;
                }
            } else {
                ScenarioRunner::Limits limits;
                limits.frames = o.frames;
                limits.seconds = seconds;
                ScenarioRunner::Run(engine, scenario ? &*scenario : nullptr, limits);
            }
        } catch (const ScenarioError& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            status = kRunScenarioError;
        }
        if (!o.dump.empty()) {
            std::string error;
            if (!SceneDump::Write(engine, o.dump, error)) {
                std::cerr << "longshot: cannot write the dump to " << o.dump << " (" << error << ")\n";
                if (status == kRunOk) status = kRunFailed;
            }
        }
        if (bot && !bot->Won() && status == kRunOk) {
            if (bot->Outcome().empty()) std::cout << "not won: the run ended before the mission did\n";
            status = kRunBotNotWon;
        }
        engine.CommitSettings();
    }
    return status;
}

}  // namespace ls
