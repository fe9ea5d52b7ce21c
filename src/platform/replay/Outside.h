#pragma once
#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace ls {

// The one road into the game of everything from outside it other than the player's input and the frame
// times: the services' answers, the connection check's round trip, the network route, the analytics
// backend's check and every wall-clock read that can reach game state. Each is a read on a channel.
//
// Live, a read is the world's answer. Recording, it is the world's answer and is also written down,
// keyed by the frame count, the channel and its place among that channel's reads in that frame; a read
// that gives what the channel's previous read gave is not written. Replaying, the world is never asked:
// every read gets the value recorded for its key, or else the channel's previous value, and nothing
// sleeps. Main thread only.
class Outside {
public:
    using Value = nlohmann::json;
    struct Key {
        int64_t frame = 0;
        std::string channel;
        int index = 0;
        auto operator<=>(const Key&) const = default;
    };
    using Reads = std::map<Key, Value>;
    using Sink = std::function<void(const Key&, const Value&)>;
    using FrameCount = std::function<int64_t()>;

    // The channels; a recording names no others.
    static constexpr const char* kClock = "clock";      // seconds on the steady clock
    static constexpr const char* kNet = "net";          // the answers one poll of the network handed out
    static constexpr const char* kPing = "ping";        // a connection check's round trip, once done
    static constexpr const char* kRoute = "route";      // the machine's network route
    static constexpr const char* kBackend = "backend";  // the analytics backend's dependency check

    static Value Read(const char* channel, const std::function<Value()>& live);
    // The steady clock, in seconds.
    static double Seconds();
    // A pause of the main thread; none while replaying.
    static void Sleep(std::chrono::microseconds duration);

    static bool Live();
    static bool Replaying();

    static void Record(FrameCount frame, Sink sink);
    static void Replay(FrameCount frame, Reads reads);
    static void GoLive();

    // While replaying: the first read that did not follow the recording, empty while all did.
    static const std::string& Fault();
    // Notes a fault: every read recorded before `frame` has to have been made by now.
    static void CheckUpTo(int64_t frame);
    static void NoteFault(const std::string& what);
};

}  // namespace ls
