/*
 * Answers the game's questions about the machine and carries its requests to the system, from
 * file-level state that outlives any one engine. Links pass a check before they reach the
 * installed opener. Reachability goes through Outside, which is handed the local reading as a
 * callback; that reading comes from the override, the cached result or the route table, in that
 * order. Paths and the memory size have defaults that a caller can replace.
 */
#include "platform/app/Application.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/replay/Outside.h"

namespace ls {

namespace {
std::unique_ptr<UrlOpener> g_opener;
// Negative means no override; 0 and up is cast to NetworkReachability.
int g_reach = -1;
std::filesystem::path g_dataPath;
std::filesystem::path g_contentPath = LONGSHOT_CONTENT_DIR;
bool g_headless = true;
std::filesystem::path g_routeTable = "/proc/net/route";

// The last reading of the route table, on the clock of the engine that asked.
struct RouteReading {
    // Only compared, never dereferenced, so a reading may outlive its engine.
    const Engine* engine = nullptr;
    double at = 0.0;
    NetworkReachability value = NetworkReachability::NotReachable;
};
std::optional<RouteReading> g_routes;

NetworkReachability ReadRoutes() {
    // A default route (destination 00000000) on an interface other than loopback.
    std::ifstream routes(g_routeTable);
    std::string line;
    // Skips the table's line of column headings. A file that cannot be opened gives no lines at
    // all, so the answer is then NotReachable.
    std::getline(routes, line);
    while (std::getline(routes, line)) {
        std::istringstream in(line);
        std::string iface, dest;
        in >> iface >> dest;
        if (dest == "00000000" && iface != "lo") return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

std::filesystem::path DefaultDataPath() {
    // The test of *x passes over a variable that is set but empty, which would give a path
    // relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "longshot";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local/share/longshot";
    return std::filesystem::current_path() / "longshot-data";
}
}  // namespace

// The result tells whether the second process was forked, not whether the program started: the 127
// below ends a process that is not waited for here.
bool DesktopUrlOpener::Open(const std::string& url) {
    // Double fork so the opener is not left as our zombie; no shell is involved.
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const pid_t inner = fork();
        if (inner == 0) {
            // A session of its own detaches the program from our terminal, so a Ctrl+C there does
            // not reach it.
            setsid();
            char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
            execvp(argv[0], argv);
            // Reached only when execvp fails. _exit skips the exit handlers and stream buffers
            // inherited from the parent, which would otherwise run or be flushed twice.
            _exit(127);
        }
        // The middle process leaves at once, so the inner one is adopted and reaped by the system,
        // and the waitpid below returns quickly.
        _exit(inner < 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Application::Quit() {
    if (auto* e = Engine::TryGet()) e->Quit();
}

bool Application::IsOpenableUrl(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme) return false;
    const size_t hostStart = url.find("://") + 3;
    if (hostStart >= url.size()) return false;
    // Unsigned, so that bytes of UTF-8 text above 0x7f do not turn negative and pass for control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogError("<color=red>Refused to open a link that is not http or https</color>");
        return false;
    }
    // Until an opener is set, links are only recorded and reported as opened; no browser starts.
    if (!g_opener) g_opener = std::make_unique<RecordingUrlOpener>();
    return g_opener->Open(url);
}

void Application::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
    g_opener = std::move(opener);
}
UrlOpener* Application::CurrentUrlOpener() {
    // Null until an opener is set or OpenURL() has made the default one. The pointer stays owned
    // here and dies with the next SetUrlOpener().
    return g_opener.get();
}

namespace {
NetworkReachability MachineRoute() {
    if (g_reach >= 0) return static_cast<NetworkReachability>(g_reach);
    // Behaviours ask every frame, and each reading is a file open and a dump of the kernel's table, which
    // would cost a busy mission frame half its time.
    const Engine* engine = Engine::TryGet();
    if (!engine) return ReadRoutes();
    const double now = engine->unscaledTime();
    // A clock behind the stored time also forces a reading, as when a new engine sits at an old
    // one's address. A value read at 10.0 still serves at 10.9 and is replaced at 11.0.
    if (!g_routes || g_routes->engine != engine || now < g_routes->at || now - g_routes->at >= 1.0)
        g_routes = RouteReading{engine, now, ReadRoutes()};
    return g_routes->value;
}
}  // namespace

void Application::SetRouteTable(const std::filesystem::path& p) {
    g_routeTable = p;
    // The cached reading came from the old table.
    g_routes.reset();
}

int Application::targetFrameRate() {
    return Engine::Get().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    Engine::Get().targetFrameRate = fps;
}

NetworkReachability Application::internetReachability() {
    const Outside::Value v = Outside::Read(Outside::kRoute, [] { return static_cast<int>(MachineRoute()); });
    // A value that is not an integer counts as 0, NotReachable.
    return static_cast<NetworkReachability>(v.is_number_integer() ? v.get<int>() : 0);
}

void Application::OverrideReachability(int value) {
    g_reach = value;
}

std::filesystem::path Application::persistentDataPath() {
    // Resolved on first use and then kept, so later changes to the environment do not move the
    // data. Setting an empty path makes the next call resolve it again.
    if (g_dataPath.empty()) g_dataPath = DefaultDataPath();
    return g_dataPath;
}
void Application::SetPersistentDataPath(const std::filesystem::path& p) {
    g_dataPath = p;
}
std::filesystem::path Application::contentPath() {
    return g_contentPath;
}
void Application::SetContentPath(const std::filesystem::path& p) {
    g_contentPath = p;
}
namespace {
std::vector<std::pair<int, std::function<void(bool)>>>& ForegroundListeners() {
    // Built on the first call, so a listener can be added even while other files' statics are
    // being initialised.
    static std::vector<std::pair<int, std::function<void(bool)>>> listeners;
    return listeners;
}
int g_nextForegroundListener = 1;
}  // namespace

int Application::AddForegroundListener(std::function<void(bool)> fn) {
    ForegroundListeners().push_back({g_nextForegroundListener, std::move(fn)});
    // Ids count up and are not handed out again after a removal, so a stale id cannot remove a
    // newer listener.
    return g_nextForegroundListener++;
}

void Application::RemoveForegroundListener(int id) {
    auto& l = ForegroundListeners();
    std::erase_if(l, [id](const auto& e) { return e.first == id; });
}

void Application::NotifyForeground(bool foreground) {
    // A copy: a listener may add or remove listeners.
    const auto listeners = ForegroundListeners();
    // A listener removed during the round still gets this call, and one added during it hears only
    // the next.
    for (const auto& [id, fn] : listeners) fn(foreground);
}

bool Application::isHeadless() {
    return g_headless;
}
void Application::SetHeadless(bool h) {
    g_headless = h;
}

namespace {
int g_memoryOverride = 0;
}

void SystemInfo::OverrideMemorySize(int megabytes) {
    g_memoryOverride = megabytes > 0 ? megabytes : 0;
}

int SystemInfo::systemMemorySize() {
    if (g_memoryOverride > 0) return g_memoryOverride;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it cannot tell; the caller then sees 0.
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying: 4194304 pages of 4096 bytes are 17179869184 bytes, more than a
    // 32-bit long holds, and come out as 16384 MB.
    return static_cast<int>((static_cast<long long>(pages) * size) / (1024 * 1024));
}

}  // namespace ls
