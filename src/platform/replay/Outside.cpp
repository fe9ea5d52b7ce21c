/*
 * Routes reads of the outside world through one process-wide State whose mode decides where a
 * value comes from. Read calls the live source, and either passes changes to the sink or, in a
 * replay, takes values from the recorded map instead. NextKey numbers the reads, so a replay has
 * to make them in the recorded order within each channel and frame. Record, Replay and GoLive
 * start from a fresh State, which also clears the fault.
 */
#include "platform/replay/Outside.h"

#include <thread>

namespace ls {

namespace {
enum class Mode { Live, Record, Replay };

struct State {
    Mode mode = Mode::Live;
    Outside::FrameCount frame;
    Outside::Sink sink;
    Outside::Reads reads;
    std::map<std::string, Outside::Value> last;  // by channel
    int64_t countedFrame = -1;
    std::map<std::string, int> counts;  // reads of each channel in countedFrame
    std::string fault;
};

State& S() {
    static State state;
    return state;
}

Outside::Key NextKey(State& s, const char* channel) {
    const int64_t frame = s.frame ? s.frame() : 0;
    // Numbering restarts with the frame: three clock reads in frame 7 get 0, 1 and 2, and the
    // first in frame 8 gets 0.
    if (frame != s.countedFrame) {
        s.countedFrame = frame;
        s.counts.clear();
    }
    return {frame, channel, s.counts[channel]++};
}
}  // namespace

Outside::Value Outside::Read(const char* channel, const std::function<Value()>& live) {
    State& s = S();
    if (s.mode == Mode::Live) return live();
    const Key key = NextKey(s, channel);
    Value& last = s.last[channel];
    if (s.mode == Mode::Replay) {
        if (auto it = s.reads.find(key); it != s.reads.end()) {
            last = std::move(it->second);
            // Taken reads leave the map, so what remains is what this run has not asked for;
            // CheckUpTo relies on that.
            s.reads.erase(it);
        }
        return last;
    }
    Value v = live();
    // Reads of 5, 5, 6 write down 5 and 6; the replay finds no entry for the second and repeats 5.
    if (v != last) {
        if (s.sink) s.sink(key, v);
        last = v;
    }
    return v;
}

double Outside::Seconds() {
    const Value v = Read(kClock, [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    if (v.is_number()) return v.get<double>();
    NoteFault("a clock read that the recording does not have");
    return 0;
}

void Outside::Sleep(std::chrono::microseconds duration) {
    if (S().mode != Mode::Replay) std::this_thread::sleep_for(duration);
}

bool Outside::Live() {
    return S().mode == Mode::Live;
}

bool Outside::Replaying() {
    return S().mode == Mode::Replay;
}

void Outside::Record(FrameCount frame, Sink sink) {
    State& s = S();
    s = State{};
    s.mode = Mode::Record;
    s.frame = std::move(frame);
    s.sink = std::move(sink);
}

void Outside::Replay(FrameCount frame, Reads reads) {
    State& s = S();
    s = State{};
    s.mode = Mode::Replay;
    s.frame = std::move(frame);
    s.reads = std::move(reads);
}

void Outside::GoLive() {
    S() = State{};
}

const std::string& Outside::Fault() {
    return S().fault;
}

void Outside::NoteFault(const std::string& what) {
    State& s = S();
    // Keeps the first fault, since later ones may just follow from it.
    if (s.mode == Mode::Replay && s.fault.empty()) s.fault = what;
}

void Outside::CheckUpTo(int64_t frame) {
    State& s = S();
    // Keys sort by frame first, so the first entry is the oldest. With `frame` 10, a leftover read
    // of frame 9 is a fault and one of frame 10 is not.
    if (s.reads.empty() || s.reads.begin()->first.frame >= frame) return;
    const Key& k = s.reads.begin()->first;
    NoteFault("the recording's read " + std::to_string(k.index + 1) + " of '" + k.channel + "' at frame " +
              std::to_string(k.frame) + " was not made by this run");
}

}  // namespace ls
