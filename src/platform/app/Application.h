#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ls {

// Opens web addresses in the user's browser. The desktop one starts the system's opener without a shell;
// tests use the recorder.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class DesktopUrlOpener : public UrlOpener {
public:
    // `program` is the opener to start (default "xdg-open").
    explicit DesktopUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool Open(const std::string& url) override;

private:
    std::string program_;
};

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

struct Application {
    static void Quit();
    // Only http and https addresses without spaces or control characters are opened.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    static void SetUrlOpener(std::unique_ptr<UrlOpener> opener);
    static UrlOpener* CurrentUrlOpener();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // A local check of the machine's network state (an interface with a default route); sends nothing.
    // While an engine runs, the route table is read at most once a second of its unscaled clock.
    static NetworkReachability internetReachability();
    // Tests and the headless runner may pin the answer.
    static void OverrideReachability(int value);  // -1 clears
    // Where the routes are read (the system's table by default); tests give a file of their own.
    static void SetRouteTable(const std::filesystem::path& p);

    static std::filesystem::path persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& p);
    static std::filesystem::path contentPath();
    static void SetContentPath(const std::filesystem::path& p);
    // The app came to the foreground (true) or went to the background. Listeners run on the main thread,
    // in the order they were added; the id removes one.
    static int AddForegroundListener(std::function<void(bool foreground)> fn);
    static void RemoveForegroundListener(int id);
    static void NotifyForeground(bool foreground);

    static bool isHeadless();
    static void SetHeadless(bool h);
};

struct SystemInfo {
    // Physical memory in megabytes.
    static int systemMemorySize();
    // Tests and the runner's --memory-mb may pin the answer; 0 clears.
    static void OverrideMemorySize(int megabytes);
};

}  // namespace ls
