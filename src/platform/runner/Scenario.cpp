/*
 * Turns a scenario text into checked steps and carries them out one at a time. A registry maps
 * each verb to its argument counts, its handler and an optional check; Parse uses the counts and
 * the check, so most bad arguments stop the run before it starts, and Execute later looks the verb
 * up again and calls its handler. A handler acts at once and returns an empty function, or returns
 * a condition that the caller tests between frames. The registry is shared by all scenarios, so
 * extra verbs have to be registered before Parse meets them. Errors surface as ScenarioError with
 * source and line.
 */
#include "platform/runner/Scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneDump.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/video/VideoSystem.h"

namespace ls {

namespace {
// One limit for every step that runs the clock: an hour, or the frames of an hour at 60 per second.
// A longer run belongs on the command line (--frames, --seconds), not in one step.
constexpr double kMaxStepSeconds = 3600.0;
// 216000 frames.
constexpr int kMaxStepFrames = 3600 * 60;
// Far beyond what a drag across the screen feeds in one frame, but finite.
constexpr float kMaxAxis = 1000.0f;

// What the registry knows of one verb. The handler may index step.args up to minArgs without
// looking, because Parse refuses a step with fewer.
struct Entry {
    using Check = std::function<void(const ScenarioStep&, const std::string&)>;
    Entry() = default;
    Entry(int lo, int hi, Scenario::Handler h, Check c = {})
        : minArgs(lo), maxArgs(hi), handler(std::move(h)), check(std::move(c)) {}
    int minArgs = 0, maxArgs = 0;
    Scenario::Handler handler;
    // Checks the arguments while the file is read, so a bad value fails before the run starts.
    Check check;
};

std::map<std::string, Entry>& Registry();

[[noreturn]] void FailAt(const ScenarioStep& step, const std::string& source, const std::string& what) {
    throw ScenarioError(source + ":" + std::to_string(step.line) + ": " + what);
}

// The whole word has to be used up: "1.5s" stops at the 's' and fails. from_chars also reads "inf"
// and "nan", which is why the result must be finite as well.
double NumberArg(const ScenarioStep& step, const std::string& source, size_t i) {
    const std::string& s = step.args.at(i);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        FailAt(step, source, step.verb + ": '" + s + "' is not a number");
    return v;
}

// "2.5" fails because reading stops at the dot. A number too big for long long sets ec and gets
// the same message.
long long WholeArg(const ScenarioStep& step, const std::string& source, size_t i) {
    const std::string& s = step.args.at(i);
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        FailAt(step, source, step.verb + ": '" + s + "' is not a whole number");
    return v;
}

// Stream output drops trailing zeros: 3600.0 becomes "3600", where std::to_string would give
// "3600.000000".
std::string Plain(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Both ends are allowed. NumberArg has already refused NaN, which would pass both comparisons
// here.
double InRange(const ScenarioStep& step, const std::string& source, size_t i, double lo, double hi,
               const std::string& unit) {
    const double v = NumberArg(step, source, i);
    if (v < lo || v > hi)
        FailAt(step, source,
               step.verb + ": " + step.args[i] + " is outside " + Plain(lo) + " to " + Plain(hi) + unit);
    return v;
}

// Serves both as the check while parsing and as the reader in the handlers, so the two cannot
// disagree on the range.
double Seconds(const ScenarioStep& step, const std::string& source) {
    return InRange(step, source, 0, 0.0, kMaxStepSeconds, " seconds");
}

long long Frames(const ScenarioStep& step, const std::string& source) {
    const long long n = WholeArg(step, source, 0);
    if (n < 0 || n > kMaxStepFrames)
        FailAt(step, source,
               step.verb + ": " + step.args[0] + " is outside 0 to " + std::to_string(kMaxStepFrames) +
                   " frames");
    return n;
}

void AxisValues(const ScenarioStep& step, const std::string& source) {
    for (size_t i = 0; i < 2; ++i) InRange(step, source, i, -kMaxAxis, kMaxAxis, "");
}

// Waits in game time with a guard: a wait that cannot end (time stopped, or slowed so far that it would
// outlast an hour of game clock beyond its own length) fails instead of hanging the run.
Scenario::Until WaitScaled(Scenario::Context& c, double seconds) {
    // The returned function outlives `c`, so it takes the engine pointer, the times and the text
    // by value; the engine has to outlive the wait.
    Engine* e = &c.engine;
    const double target = e->time() + seconds;
    // With the unscaled clock at 10, `wait 5` gives up after 3615. At time scale 0.5 it needs only
    // about 10 unscaled seconds and ends long before that.
    const double giveUp = e->unscaledTime() + seconds + kMaxStepSeconds;
    const std::string where = c.source + ":" + std::to_string(c.step.line);
    return [e, target, giveUp, seconds, where] {
        // The tolerance absorbs rounding in summed frame times: ten frames of 0.1 add up to
        // 0.9999999999999999, which must count as 1 or the wait would run one frame more.
        if (e->time() >= target - 1e-9) return true;
        if (e->unscaledTime() <= giveUp) return false;
        if (e->timeScale == 0.0f) throw ScenarioError(where + ": wait: time is stopped (time scale 0)");
        throw ScenarioError(where + ": wait: " + Plain(seconds) +
                            " seconds of scaled time did not pass within an hour of game clock (time scale " +
                            Plain(e->timeScale) + ")");
    };
}

void WriteDump(Engine& e, const std::string& file, const Scenario::Context& c) {
    std::string error;
    if (!SceneDump::Write(e, file, error)) c.Fail("dump: " + error);
}

// Takes the map as a parameter because it runs while Registry() is still building its static;
// calling Registry() from here would enter that initialisation again.
void RegisterBuiltins(std::map<std::string, Entry>& r) {
    r["wait"] = {
        1, 1,
        [](Scenario::Context& c) -> Scenario::Until { return WaitScaled(c, Seconds(c.step, c.source)); },
        Seconds};
    // Runs on the unscaled clock, the one WaitScaled uses for its guard, so a time scale of 0 does
    // not hold it up and it has no give-up time.
    r["wait-real"] = {1, 1,
                      [](Scenario::Context& c) -> Scenario::Until {
                          Engine* e = &c.engine;
                          const double target = e->unscaledTime() + Seconds(c.step, c.source);
                          return [e, target] { return e->unscaledTime() >= target - 1e-9; };
                      },
                      Seconds};
    r["frames"] = {1, 1,
                   [](Scenario::Context& c) -> Scenario::Until {
                       Engine* e = &c.engine;
                       // Relative to the frame the step starts on: at frame 100, `frames 3` is
                       // over once the count reaches 103.
                       const int64_t target = e->frameCount() + Frames(c.step, c.source);
                       return [e, target] { return e->frameCount() >= target; };
                   },
                   Frames};
    // The path is looked up when the step runs, not when the file is read, so it may name an
    // object that earlier steps brought into being. Each way to miss has its own message: no
    // object, no Button on it, or a button that cannot be used now.
    r["click"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                      const std::string& path = c.step.args[0];
                      GameObject* go = GameObject::Find(path);
                      if (!go) c.Fail("click: no object at path '" + path + "'");
                      Button* b = go->GetComponent<Button>();
                      if (!b) c.Fail("click: '" + path + "' is not a button");
                      if (!b->IsInteractable())
                          c.Fail("click: button '" + path + "' is " +
                                 (go->activeInHierarchy() ? "not interactable" : "not active"));
                      b->ClickAsInput();
                      return {};
                  }};
    // Leaves nothing to wait for, so a `fire-up` right after it runs with no frame in between; put
    // `frames N` between them to hold the button for N frames.
    r["fire-down"] = {0, 0, [](Scenario::Context&) -> Scenario::Until {
                          TouchInput::Get().FeedButton("Fire1", true);
                          return {};
                      }};
    r["fire-up"] = {0, 0, [](Scenario::Context&) -> Scenario::Until {
                        TouchInput::Get().FeedButton("Fire1", false);
                        return {};
                    }};
    r["axis"] = {2, 2,
                 [](Scenario::Context& c) -> Scenario::Until {
                     // Both values are checked before either is fed, so a failing step does not
                     // feed one axis alone.
                     AxisValues(c.step, c.source);
                     TouchInput::Get().FeedAxis("Mouse X", c.Number(0));
                     TouchInput::Get().FeedAxis("Mouse Y", c.Number(1));
                     return {};
                 },
                 AxisValues};
    // Registered without a check, so a wrong word fails when the step is reached, not when the
    // file is read.
    r["edge"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                     const std::string& a = c.step.args[0];
                     TouchInput::Edge e = TouchInput::Edge::None;
                     if (a == "left")
                         e = TouchInput::Edge::Left;
                     else if (a == "right")
                         e = TouchInput::Edge::Right;
                     else if (a != "none")
                         c.Fail("edge must be left, right or none, not '" + a + "'");
                     TouchInput::Get().FeedEdge(e);
                     return {};
                 }};
    r["dump"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                     WriteDump(c.engine, c.step.args[0], c);
                     return {};
                 }};
    r["screenshot"] = {
        1, 1, [](Scenario::Context& c) -> Scenario::Until {
            auto* video = c.engine.GetModule<VideoSystem>();
            if (!video) c.Fail("screenshot: nothing draws in this run");
            // Headless the request is only recorded; a window that cannot write it fails.
            if (!video->SaveScreenshot(c.step.args[0]) && std::string_view(video->BackendName()) != "null")
                c.Fail("screenshot: cannot write '" + c.step.args[0] + "'");
            return {};
        }};
    // Only raises the flag in the context; Execute hands it to the caller, which ends the run.
    r["quit"] = {0, 0, [](Scenario::Context& c) -> Scenario::Until {
                     c.quit = true;
                     return {};
                 }};
}

// Built on first use with the built-in verbs already in it, so RegisterStep works even during
// static initialisation, and a later registration is added on top of them.
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> r = [] {
        std::map<std::string, Entry> m;
        RegisterBuiltins(m);
        return m;
    }();
    return r;
}
}  // namespace

void Scenario::Context::Fail(const std::string& what) const {
    FailAt(step, source, what);
}

// A finite double can still exceed a float: 1e39 is refused here, since the largest float is about
// 3.4e38 and converting a value beyond it is undefined.
float Scenario::Context::Number(size_t i) const {
    const double v = NumberArg(step, source, i);
    if (std::abs(v) > std::numeric_limits<float>::max())
        Fail(step.verb + ": '" + step.args[i] + "' is too large");
    return static_cast<float>(v);
}

// 3000000000 fits a long long but not an int, so it fails here instead of wrapping.
int Scenario::Context::Integer(size_t i) const {
    const long long v = WholeArg(step, source, i);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        Fail(step.verb + ": '" + step.args[i] + "' is too large");
    return static_cast<int>(v);
}

// Replaces an existing verb of the same name, built-in ones included. No check is stored, so Parse
// tests only the number of arguments and the handler has to validate their values.
void Scenario::RegisterStep(const std::string& verb, int minArgs, int maxArgs, Handler handler) {
    Registry()[verb] = {minArgs, maxArgs, std::move(handler)};
}

bool Scenario::IsKnown(const std::string& verb) {
    return Registry().count(verb) > 0;
}

// Stops at the first bad line with an exception, so a returned scenario holds only known verbs
// with a fitting number of arguments.
Scenario Scenario::Parse(std::istream& in, const std::string& source) {
    Scenario s;
    s.source_ = source;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        ++n;
        // Cuts from the first '#', wherever it stands: `wait 2 # settle` leaves the verb "wait"
        // and the argument "2". Arguments are split at white space and have no quoting.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScenarioStep step;
        step.line = n;
        if (!(words >> step.verb)) continue;
        std::string w;
        while (words >> w) step.args.push_back(w);
        auto it = Registry().find(step.verb);
        if (it == Registry().end())
            throw ScenarioError(source + ":" + std::to_string(n) + ": unknown step '" + step.verb + "'");
        const int argc = static_cast<int>(step.args.size());
        if (argc < it->second.minArgs || argc > it->second.maxArgs)
            throw ScenarioError(source + ":" + std::to_string(n) + ": '" + step.verb + "' takes " +
                                std::to_string(it->second.minArgs) +
                                (it->second.maxArgs != it->second.minArgs
                                     ? " to " + std::to_string(it->second.maxArgs)
                                     : std::string()) +
                                " argument(s), got " + std::to_string(argc));
        if (it->second.check) it->second.check(step, source);
        // The step is moved from here, so the checks have to come first.
        s.steps_.push_back(std::move(step));
    }
    return s;
}

Scenario Scenario::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw ScenarioError(file + ": cannot open the scenario file");
    return Parse(in, file);
}

// An index past the last step throws std::out_of_range. The context lives only for this call, so a
// handler's returned function must not keep a reference to it. `quit` is left untouched when the
// handler throws.
Scenario::Until Scenario::Execute(Engine& engine, size_t i, bool& quit) const {
    const ScenarioStep& step = steps_.at(i);
    Context c{engine, step, source_};
    Until u = Registry().at(step.verb).handler(c);
    quit = c.quit;
    return u;
}

}  // namespace ls
