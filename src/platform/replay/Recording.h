#pragma once
#include <cstdint>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpRequest.h"
#include "platform/replay/Outside.h"

namespace ls {

// A recording that cannot be used. `code()` names the fault: not-a-recording, unsupported-version,
// bad-line, too-large, content-differs, services-differs, diverged, unreadable.
class RecordingError : public std::runtime_error {
public:
    RecordingError(std::string code, const std::string& message)
        : std::runtime_error(code + ": " + message), code_(std::move(code)) {}
    const std::string& code() const { return code_; }

private:
    std::string code_;
};

// Everything that reached a run from outside, as JSON lines: a header (format version, seed, the content
// and services digests, the launch state), then one line per frame (its clock time, the touch input the
// frame start took in, the clicks and other inputs made before it), one per read of the outside world
// (see Outside) and an end line. See README, "Recordings".
class Recording {
public:
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxLine = 4u << 20;
    static constexpr size_t kMaxFrames = 2'000'000;  // over nine hours at 60 frames a second
    static constexpr size_t kMaxReads = 4'000'000;
    static constexpr size_t kMaxName = 1024;

    struct Frame {
        double dt = 0;
        std::map<std::string, float> axes;
        std::map<std::string, std::pair<bool, bool>> buttons;  // held, went down since the last frame
        int edge = 0;                                          // 0 none, 1 left, 2 right
        // Made before the frame, in order: {"click", button path} or {action name, its argument}.
        std::vector<std::pair<std::string, std::string>> inputs;
        // Made by the window's events at the frame's end, where a replay makes them again.
        std::vector<std::pair<std::string, std::string>> late;
    };
    // One answer handed out by a poll of the network: to the `request`-th request of `channel`.
    struct Answer {
        std::string channel;   // method and path: "GET /remote/progression"
        uint64_t request = 0;  // from 1
        HttpResponse response;
    };

    uint64_t seed = 1;
    std::string contentDigest, servicesDigest;
    bool offline = false, online = false;  // --offline, --online
    bool play = false;                     // --play: straight into the stored mission
    bool headless = true;  // the run waited for the ad server's answers as a headless one does
    int width = 1280, height = 720;
    float dpi = 96;
    // The stored settings at launch: int or float by key.
    struct Setting {
        bool isFloat = false;
        int intValue = 0;
        float floatValue = 0;
    };
    std::map<std::string, Setting> settings;
    static constexpr size_t kMaxSettings = 100'000;
    // Analytics events waiting in the outbox at launch, by service: they go out as they did.
    std::map<std::string, int64_t> outbox;
    std::vector<Frame> frames;  // frame 1 first
    Outside::Reads reads;
    std::vector<std::pair<std::string, std::string>> finalInputs;  // made after the last frame

    // Reads a whole recording; throws RecordingError naming `source` and the line.
    static Recording Parse(std::istream& in, const std::string& source);
    static Recording Load(const std::string& file);

    // The channel of a request: its method and its address without scheme, host and port, which differ
    // between runs (the sandbox's port).
    static std::string Channel(const HttpRequest& request);

    std::string HeaderLine() const;
    static std::string FrameLine(int64_t number, const Frame& frame);
    static std::string ReadLine(const Outside::Key& key, const Outside::Value& value);
    // A poll's answers as the "net" channel's value, and back; false for a value that is not one.
    static Outside::Value AnswersValue(const std::vector<Answer>& answers);
    static bool AnswersFrom(const Outside::Value& value, std::vector<Answer>& answers);
    static std::string EndLine(int64_t frames,
                               const std::vector<std::pair<std::string, std::string>>& inputs);
};

}  // namespace ls
