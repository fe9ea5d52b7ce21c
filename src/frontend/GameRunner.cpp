/*
 * Turns the command line into options and then runs one whole session of the game: in a window,
 * headless, by scenario, by bot or as a replay. ParseRunOptions checks only the text and the
 * combinations; RunGame prepares folders, log and random seed, builds the engine with its
 * settings, clock and modules, and then installs services and game. One of three drivers steps the
 * frames, after which recording, dump and settings are finished. Much of the state it sets is
 * global, so small local structs undo it in their destructors, which makes their order of
 * declaration matter.
 */
#include "frontend/GameRunner.h"

#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>

#include "diagnostics/AdTestScene.h"
#include "diagnostics/MissionBot.h"
#include "frontend/GameServices.h"
#include "frontend/GameSetup.h"
#include "mission/MissionTypes.h"
#include "mission/content/ContentLoader.h"
#include "mission/content/GameContent.h"
#include "platform/analytics/AnalyticsOutbox.h"
#include "platform/app/Application.h"
#include "platform/app/ModuleInstaller.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/FixedClock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/RealClock.h"
#include "platform/core/SceneDump.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/input/TouchInput.h"
#include "platform/replay/ContentDigest.h"
#include "platform/replay/InputActions.h"
#include "platform/replay/Outside.h"
#include "platform/replay/PlatformInputActions.h"
#include "platform/replay/Recorder.h"
#include "platform/replay/RecordingClock.h"
#include "platform/replay/Replayer.h"
#include "platform/runner/Scenario.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/settings/PlayerPrefs.h"
#include "platform/settings/SettingsStore.h"
#include "platform/settings/memory/MemorySettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/window/MenuNavigator.h"
#include "platform/window/WindowBackends.h"
#include "platform/window/WindowInput.h"
#include "player/PlayerScenarioSteps.h"

namespace ls {

// The parser does not read this text, so a new option has to be added both here and in
// ParseRunOptions.
const char* RunUsage() {
    return "usage: longshot [--headless] [--data-dir DIR] [--content DIR] [--services FILE] [--seed N]\n"
           "                [--frames N] [--seconds S]\n"
           "                [--scenario FILE] [--play] [--dump FILE] [--markers] [--offline] [--online]\n"
           "                [--bot-level N] [--ad-test]\n"
           "                [--record FILE] [--replay FILE]\n"
           "                [--screenshot FILE] [--screenshot-at S] [--size WxH] [--fullscreen]\n";
}

// Reads the arguments from left to right, so a repeated option keeps its last value. The first
// problem ends the parse with nullopt and a message in `error`. Files and folders are not looked
// at here; RunGame finds out whether they exist.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string& error) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves `i` past it, so the loop does not read it
        // as an option. It is taken as it stands, even if it starts with dashes: in "--dump
        // --play" the dump file is named "--play".
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        // Parses into whatever type `out` has, by stod for floating point and by stoll otherwise.
        // Both throw on text that is no number and on a value out of range, and the handler turns
        // either into one message.
        auto number = [&](const char* what, auto& out) -> bool {
            auto v = value(what);
            if (!v) return false;
            try {
                size_t used = 0;
                if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(out)>>)
                    out = std::stod(*v, &used);
                else
                    out = static_cast<std::remove_reference_t<decltype(out)>>(std::stoll(*v, &used));
                // stoll and stod stop quietly at the first character they cannot use: "12x" gives
                // 12 with `used` at 2 while the size is 3. Comparing the two rejects such text.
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
        } else if (a == "--record" || a == "--replay") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            (a == "--record" ? o.record : o.replay) = *v;
        } else if (a == "--screenshot") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--bot-level") {
            long long n = 0;
            // The range message replaces an empty error (a number such as 0 that parsed but is out
            // of range) and the one for a missing value. Text that is not a number keeps its own
            // message, recognised by the words "is not", so rewording that message in `number`
            // would change what is shown here.
            if (!number("a level number", n) || n < 1 || n > 1000000) {
                if (error.empty() || error.find("is not") == std::string::npos)
                    error = "--bot-level needs a level number from 1 to 1000000";
                return std::nullopt;
            }
            o.botLevel = static_cast<int>(n);
            // The bot needs the mission to start directly, so asking for a level implies --play.
            o.play = true;
        } else if (a == "--seed") {
            long long s = 0;
            if (!number("a number", s)) return std::nullopt;
            // A negative seed is accepted and wraps round: -1 becomes the largest 64-bit value.
            o.seed = static_cast<uint64_t>(s);
        } else if (a == "--frames") {
            long long f = 0;
            if (!number("a number", f) || f < 0) {
                // `number` has already written a message if the text did not parse; the error is
                // still empty only when the count was negative.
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
            // The numbers are scanned straight into the options, which does no harm on failure
            // because nullopt is returned in their place. "1280" alone yields one number, not two,
            // and is refused, as is "32x720" for its width below 64.
            if (std::sscanf(v->c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
                error = "--size: '" + *v + "' is not a size such as 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The combinations are checked after the loop, so the order in which the options were given
    // makes no difference.
    if (o.botLevel > 0 && !o.scenario.empty()) {
        error = "--bot-level plays on its own and cannot take a --scenario";
        return std::nullopt;
    }
    if (o.botLevel > 0 && !o.record.empty()) {
        error = "--bot-level plays on its own and cannot take a --record";
        return std::nullopt;
    }
    if (!o.replay.empty() && (!o.scenario.empty() || o.botLevel > 0 || !o.record.empty())) {
        error = "--replay plays the recording alone: no --scenario, --bot-level or --record with it";
        return std::nullopt;
    }
    // From here on a replay counts as headless, which is why later tests of `headless` alone also
    // keep it from opening a window or starting a recorder.
    if (!o.replay.empty()) o.headless = true;
    return o;
}

namespace {
// A bot run without a data folder of its own, and every replay, play in a fresh temporary one, removed
// when it ends: their log, analytics events and player id are not the player's.
struct ScratchDataDir {
    // Empty means that there is no temporary folder, and then nothing is removed and DataDir looks
    // elsewhere.
    std::filesystem::path path;
    ScratchDataDir(bool wanted, const char* kind) {
        if (!wanted) return;
        std::string tmpl =
            (std::filesystem::temp_directory_path() / (std::string("longshot-") + kind + "-XXXXXX")).string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so the template
        // must be a writable string; afterwards that string holds the name of the new folder.
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchDataDir() {
        // The error code form of remove_all reports a failed removal without a filesystem
        // exception, which must not leave a destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The temporary folder comes first, so a replay given --data-dir still keeps its data in the
// temporary one. A bot run with --data-dir has no temporary folder and uses the one named.
std::filesystem::path DataDir(const RunOptions& o, const ScratchDataDir& scratch) {
    if (!scratch.path.empty()) return scratch.path;
    return o.dataDir.empty() ? Application::persistentDataPath() : std::filesystem::path(o.dataDir);
}

// A replay's outbox holds as many events as the recorded run's did at launch, so its uploads go out as
// they did.
void SeedOutbox(const std::filesystem::path& file, const std::map<std::string, int64_t>& counts) {
    auto box = AnalyticsOutbox::Open(file);
    for (const auto& [service, n] : counts)
        for (int64_t i = 0; i < n; ++i) {
            AnalyticsEvent e;
            // The index keeps ids distinct within a service and the service name keeps them
            // distinct between services: a count of 2 for "a" gives "replay-a-0" and "replay-a-1".
            e.id = "replay-" + service + "-" + std::to_string(i);
            e.service = service;
            e.name = "replayed";
            e.params = "{}";
            e.session = "replay";
            box->Add(std::move(e));
        }
    // One commit covers the events of all services together.
    box->Commit();
}

// F9: the run from launch to now, as DATA/recordings/longshot-<time>.jsonl.
void SaveWindowRecording(Recorder& recorder, const std::filesystem::path& data) {
    // The error code is not looked at here: if the folder cannot be made, the save below fails and
    // its message is logged.
    std::error_code ec;
    std::filesystem::create_directories(data / "recordings", ec);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char name[64];
    std::strftime(name, sizeof name, "longshot-%Y%m%d-%H%M%S", &tm);
    auto file = data / "recordings" / (std::string(name) + ".jsonl");
    // Two saves in one second keep both.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = data / "recordings" / (std::string(name) + "-" + std::to_string(n) + ".jsonl");
    std::string error;
    if (recorder.SaveTo(file, error))
        Debug::Log("Recording saved to " + file.string());
    else
        Debug::LogWarning("<color=yellow>No recording saved: " + error + "</color>");
}
}  // namespace

int RunGame(const RunOptions& options) {
    RunOptions o = options;
    if (!o.contentDir.empty()) Application::SetContentPath(o.contentDir);
    const std::filesystem::path servicesPath = o.servicesFile.empty()
                                                   ? Application::contentPath() / "services.json"
                                                   : std::filesystem::path(o.servicesFile);
    // A replay is checked whole, and against the files it was made with, before anything starts.
    std::unique_ptr<Replayer> replayer;
    // The digests of the content folder and the services file must equal those stored in the
    // recording, since the same input on other content would lead to another run. A mismatch is
    // thrown as a RecordingError so that it leaves by the same exit code as a file that does not
    // load.
    if (!o.replay.empty()) {
        try {
            replayer = std::make_unique<Replayer>(Recording::Load(o.replay));
            const Recording& rec = replayer->recording();
            const std::string content = ContentDigest::Folder(Application::contentPath());
            if (content != rec.contentDigest)
                throw RecordingError("content-differs", o.replay + ": made with content " +
                                                            rec.contentDigest + ", this content folder is " +
                                                            content);
            const std::string services = ContentDigest::File(servicesPath);
            if (services != rec.servicesDigest)
                throw RecordingError("services-differs", o.replay + ": made with services file " +
                                                             rec.servicesDigest + ", this one is " +
                                                             services);
        } catch (const RecordingError& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            return kRunRecordingError;
        }
        // These four shape the run itself, so the recording's values replace whatever the command
        // line said. `headless` is left out because a replay is driven without a window even if
        // the recorded run had one.
        o.seed = replayer->recording().seed;
        o.offline = replayer->recording().offline;
        o.online = replayer->recording().online;
        o.play = replayer->recording().play;
    }
    // A replay never touches a player's data folder: --data-dir only says where its log goes.
    const ScratchDataDir scratch(replayer || (o.botLevel > 0 && o.dataDir.empty()),
                                 replayer ? "replay" : "bot");
    const std::filesystem::path data = DataDir(o, scratch);
    // With --data-dir a replay's log outlives the run, because it is written there and not into
    // the temporary folder that is removed at the end.
    const std::filesystem::path logDir =
        replayer && !o.dataDir.empty() ? std::filesystem::path(o.dataDir) : data;
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    std::filesystem::create_directories(logDir, ec);
    // The path is set before the engine exists, so that code asking Application for the data
    // folder during start-up gets the one chosen for this run.
    Application::SetPersistentDataPath(data);
    // A replay waits for answers where its recording did, though it never waits on the clock.
    Application::SetHeadless(replayer ? replayer->recording().headless : o.headless);
    Debug::SetLogFile(logDir / "log.txt");
    // This must come before InstallServices, so that the replayed services start with the outbox
    // already filled.
    if (replayer) SeedOutbox(data / "analytics.db", replayer->recording().outbox);
    // Closed on every way out, after the engine has gone (its destroys still log).
    struct LogFileCloser {
        // Being declared after `scratch`, this is destroyed before it: the log file is closed
        // first and its folder removed afterwards.
        ~LogFileCloser() { Debug::SetLogFile({}); }
    } closeLog;
    // Nothing in a run reads the lines back; kept, they would pile up with every mission restart.
    struct HistoryOff {
        // The former setting is remembered and put back, so a caller that keeps the history finds
        // it on again after the run.
        bool was = Debug::KeepsHistory();
        HistoryOff() { Debug::SetKeepHistory(false); }
        ~HistoryOff() { Debug::SetKeepHistory(was); }
    } historyOff;
    // Seeded before the engine is made, so that random numbers drawn during installation also
    // follow from the seed.
    Random::InitState(o.seed);

    // The scenario is read before anything starts, so a bad file fails fast.
    RegisterPlayerScenarioSteps();
    RegisterPlatformInputActions();
    std::optional<Scenario> scenario;
    try {
        if (!o.scenario.empty()) scenario = Scenario::Load(o.scenario);
    } catch (const ScenarioError& e) {
        std::cerr << "longshot: " << e.what() << '\n';
        return kRunScenarioError;
    }

    // Kept outside the block below so that the engine and all that hangs on it are destroyed
    // before the function returns the code.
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
        } else if (replayer) {
            engine.SetSettings(SettingsStore::OpenInMemory());
            // Each value is put back with the type it was recorded with, float or int. This
            // happens before any module or scene is installed, so start-up code finds the same
            // settings as in the recorded run.
            for (auto& [key, v] : replayer->recording().settings) {
                if (v.isFloat)
                    PlayerPrefs::SetFloat(key, v.floatValue);
                else
                    PlayerPrefs::SetInt(key, v.intValue);
            }
            engine.CommitSettings();
        } else {
            engine.SetSettings(SettingsStore::Open(data / "settings.db"));
        }
        std::unique_ptr<Clock> clock;
        // Each kind of run has its own time source: a replay gets its clock from the recording, a
        // headless run advances by a fixed 1/60 second per frame however fast the machine is, and
        // a window follows real time.
        if (replayer) {
            clock = replayer->MakeClock();
            ModuleInstaller::InstallHeadless(engine, [&](Engine& e) { replayer->InstallWindowSlot(e); });
            // A replay has no window to take a size from, so the recorded size and dpi are set,
            // and layout and touch positions match the recorded run.
            Screen::SetSize(replayer->recording().width, replayer->recording().height,
                            replayer->recording().dpi);
        } else if (o.headless) {
            clock = std::make_unique<FixedClock>(1.0 / 60.0);
            ModuleInstaller::InstallHeadless(engine);
        } else {
            clock = std::make_unique<RealClock>();
            WindowOptions w;
            w.width = o.width;
            w.height = o.height;
            w.fullscreen = o.fullscreen;
            w.screenshotFile = o.screenshot;
            w.screenshotAt = o.screenshotAt;
            try {
                ModuleInstaller::InstallWindow(engine, w);
            } catch (const std::exception& e) {
                // Opening a window can fail on a machine without a display, hence the hint. The
                // return leaves through the destructors above, so log and temporary folder are
                // still tidied up.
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

        // The window always records from launch, in memory, for F9; --record writes it out as it goes.
        // Either way everything from outside passes through Outside from here on, and a replay's reads
        // come from the recording.
        struct LiveAgain {
            // Runs on every way out of this block, just after the recorder is destroyed and before
            // the engine is. The callbacks given to Outside refer to both of these locals, so
            // nothing that reads from outside should be placed between those steps.
            ~LiveAgain() { Outside::GoLive(); }
        } liveAgain;
        std::unique_ptr<Recorder> recorder;
        if (replayer) {
            replayer->Start(engine);
        } else if (!o.record.empty() || !o.headless) {
            // The header describes the state at launch, so it is filled before InstallServices and
            // InstallGame run. The outbox counts above all must be read now, because services that
            // upload events would change them.
            Recording header;
            header.seed = o.seed;
            header.contentDigest = ContentDigest::Folder(Application::contentPath());
            header.servicesDigest = ContentDigest::File(servicesPath);
            header.offline = o.offline;
            header.online = o.online;
            header.headless = o.headless;
            header.play = o.play;
            header.outbox = AnalyticsOutbox::Open(data / "analytics.db")->Counts();
            header.width = Screen::width();
            header.dpi = Screen::dpi();
            header.height = Screen::height();
            // Values are listed only from a store that is a MemorySettingsStore; for another kind
            // the header's settings stay empty. The flag kept with each value tells the replay
            // whether to restore it as a float or an int.
            if (auto* store = dynamic_cast<const MemorySettingsStore*>(&engine.Settings()))
                for (auto& [key, v] : store->AllValues())
                    header.settings[key] = {v.type == SettingsStore::Type::Float, v.intValue, v.floatValue};
            try {
                // The file name is empty when a window run has no --record, and the last argument
                // is true only for a window, where F9 may ask for the run so far.
                recorder = std::make_unique<Recorder>(engine, header, o.record, !o.headless);
            } catch (const RecordingError& e) {
                std::cerr << "longshot: " << e.what() << '\n';
                return kRunRecordingError;
            }
            // The recorder wraps the real clock, so this has to happen before the clock is handed
            // to the engine below; from then on `clock` is empty.
            clock = std::make_unique<RecordingClock>(std::move(clock), *recorder);
            Outside::Record([&engine] { return engine.frameCount(); },
                            [&recorder](const Outside::Key& key, const Outside::Value& value) {
                                recorder->Read(key, value);
                            });
        }
        engine.SetClock(std::move(clock));
        struct ObserverOff {
            // The observers are global and hold the recorder by reference. This struct is declared
            // after the recorder and so clears them before it is destroyed, including on the early
            // returns below.
            ~ObserverOff() {
                Button::SetInputClickObserver({});
                InputActions::SetObserver({});
            }
        } observerOff;

        try {
            // Services come before the game because the configuration they return supplies the
            // links passed to InstallGame.
            const ServicesConfig services = InstallServices(engine, o.servicesFile, data);
            GameOptions game;
            game.directPlay = o.play;
            game.links = services.links;
            InstallGame(engine, game, o.adTest ? kAdTestScene : static_cast<int>(SceneNames::Splash));
            if (!o.headless) WindowInput::DiagnosticsKey = [&engine] { engine.LoadScene(kAdTestScene); };
            InputActions::Register("ad-test", [](const std::string&) {
                Engine::Get().LoadScene(kAdTestScene);
                return true;
            });
        } catch (const ContentError& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            return kRunContentError;
        } catch (const std::exception& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            return kRunFailed;
        }

        if (recorder) {
            // Input is tapped only once the game is installed and before the first frame is
            // stepped. Touches go through TakeInput, clicks are noted by the path of the button's
            // object, and other actions by name and argument.
            TouchInput::Get().SetFrameTap([&](TouchInput::Fed& fed) { recorder->TakeInput(fed); });
            Button::SetInputClickObserver(
                [&](Button& b) { recorder->Input("click", b.gameObject()->Path()); });
            InputActions::SetObserver(
                [&](const std::string& name, const std::string& arg) { recorder->Input(name, arg); });
            if (auto* window = engine.GetModule<WindowInput>())
                window->SetSaveRecording([&] { SaveWindowRecording(*recorder, data); });
        }

        // Without a scenario or a limit a headless run stops after 10 seconds of game clock.
        std::optional<double> seconds = o.seconds;
        std::unique_ptr<MissionBot> bot;
        if (o.botLevel > 0) {
            bot = std::make_unique<MissionBot>(std::cout);
            std::cout << "bot: level " << o.botLevel << ", seed " << o.seed << '\n';
        }
        // A bot or a replay ends by itself, and a scenario or an explicit limit sets its own end;
        // without any of them a headless run would have nobody to stop it. Ten seconds at 1/60
        // second a frame is about 600 frames.
        if (o.headless && !scenario && !bot && !replayer && !o.frames && !seconds) seconds = 10.0;

        // The keyboard and pad focus of the menus, which tints what it is on.
        MenuNavigator replayFocus(engine);
        struct FocusOff {
            // The registered action refers to `replayFocus`, which is local to this block.
            // Declared after it, this struct replaces the action with an empty one before the
            // navigator is destroyed.
            ~FocusOff() { InputActions::Register("focus", {}); }
        } focusOff;
        InputActions::Register("focus", [&replayFocus](const std::string& path) {
            GameObject* go = path.empty() ? nullptr : GameObject::Find(path);
            // An empty path is a valid request and clears the focus by passing null. A path that
            // finds no object returns false and leaves the focus where it was.
            if (!path.empty() && !go) return false;
            replayFocus.FocusObject(go);
            return true;
        });

        try {
            if (replayer) {
                replayer->Run(engine);
            } else if (bot) {
                // The bot takes the place of a scenario: its decisions come after every frame.
                while (!engine.QuitRequested()) {
                    // The limits are tested before the step, so --frames 0 plays no frame at all.
                    // The small tolerance on the seconds covers rounding: adding 1/60 over and
                    // over may land a hair below 10, which would otherwise cost one more frame.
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
        } catch (const RecordingError& e) {
            std::cerr << "longshot: " << e.what() << '\n';
            status = kRunRecordingError;
        }
        if (recorder) {
            // The tap goes first, so no further touch reaches the recorder once it has been told
            // to finish.
            TouchInput::Get().SetFrameTap({});
            recorder->Finish();
        }
        if (!o.dump.empty()) {
            std::string error;
            // Written while the engine and its scene still exist. A failed dump changes the code
            // only if the run had succeeded, so an earlier failure is not hidden.
            if (!SceneDump::Write(engine, o.dump, error)) {
                std::cerr << "longshot: cannot write the dump to " << o.dump << " (" << error << ")\n";
                if (status == kRunOk) status = kRunFailed;
            }
        }
        if (bot && !bot->Won() && status == kRunOk) {
            // The outcome is still empty when a frame or time limit or a quit stopped the loop
            // before the bot reached a verdict, so that case gets a line of its own.
            if (bot->Outcome().empty()) std::cout << "not won: the run ended before the mission did\n";
            status = kRunBotNotWon;
        }
        // Reached whenever the run got as far as its frames, even with a failing status; the early
        // returns above skip it.
        engine.CommitSettings();
    }
    return status;
}

}  // namespace ls
