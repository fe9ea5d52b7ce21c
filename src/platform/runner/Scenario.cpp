#include "platform/runner/Scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"

namespace ls {

namespace {
struct Entry {
    int minArgs, maxArgs;
    Scenario::Handler handler;
};

std::map<std::string, Entry>& Registry();

// Waits in game time with a guard: a wait that cannot end because time is stopped fails instead of
// hanging the run.
Scenario::Until WaitScaled(Scenario::Context& c, double seconds) {
    Engine* e = &c.engine;
    const double target = e->time() + seconds;
    const double realStart = e->unscaledTime();
    const std::string where = c.source + ":" + std::to_string(c.step.line);
    return [e, target, realStart, where] {
        if (e->time() >= target - 1e-9) return true;
        if (e->unscaledTime() - realStart > 3600.0)
            throw ScenarioError(where + ": wait: time is stopped (time scale " +
                                std::to_string(e->timeScale) + ")");
        return false;
    };
}

void WriteDump(Engine& e, const std::string& file, const Scenario::Context* c) {
    std::ofstream out(file);
    if (!out) {
        const std::string msg = "cannot write the dump to " + file;
        if (c) c->Fail(msg);
        throw ScenarioError(msg);
    }
    out << e.Dump().dump(1) << '\n';
}

void RegisterBuiltins(std::map<std::string, Entry>& r) {
    r["wait"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                     const float s = c.Number(0);
                     if (s < 0) c.Fail("wait needs a duration of 0 or more");
                     return WaitScaled(c, s);
                 }};
    r["wait-real"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                          Engine* e = &c.engine;
                          const double target = e->unscaledTime() + c.Number(0);
                          return [e, target] { return e->unscaledTime() >= target - 1e-9; };
                      }};
    r["frames"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                       Engine* e = &c.engine;
                       const int n = c.Integer(0);
                       if (n < 0) c.Fail("frames needs a count of 0 or more");
                       const int64_t target = e->frameCount() + n;
                       return [e, target] { return e->frameCount() >= target; };
                   }};
    r["click"] = {1, 1, [](Scenario::Context& c) -> Scenario::Until {
                      const std::string& path = c.step.args[0];
                      GameObject* go = GameObject::Find(path);
                      if (!go) c.Fail("click: no object at path '" + path + "'");
                      Button* b = go->GetComponent<Button>();
                      if (!b) c.Fail("click: '" + path + "' is not a button");
                      if (!b->IsInteractable())
                          c.Fail("click: button '" + path + "' is " +
                                 (go->activeInHierarchy() ? "not interactable" : "not active"));
                      b->Click();
                      return {};
                  }};
    r["fire-down"] = {0, 0, [](Scenario::Context&) -> Scenario::Until {
                          TouchInput::Get().FeedButton("Fire1", true);
                          return {};
                      }};
    r["fire-up"] = {0, 0, [](Scenario::Context&) -> Scenario::Until {
                        TouchInput::Get().FeedButton("Fire1", false);
                        return {};
                    }};
    r["axis"] = {2, 2, [](Scenario::Context& c) -> Scenario::Until {
                     TouchInput::Get().FeedAxis("Mouse X", c.Number(0));
                     TouchInput::Get().FeedAxis("Mouse Y", c.Number(1));
                     return {};
                 }};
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
                     WriteDump(c.engine, c.step.args[0], &c);
                     return {};
                 }};
    r["quit"] = {0, 0, [](Scenario::Context& c) -> Scenario::Until {
                     c.quit = true;
                     return {};
                 }};
}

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
    throw ScenarioError(source + ":" + std::to_string(step.line) + ": " + what);
}

float Scenario::Context::Number(size_t i) const {
    const std::string& s = step.args.at(i);
    try {
        size_t used = 0;
        const float v = std::stof(s, &used);
        if (used != s.size() || !std::isfinite(v)) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        Fail(step.verb + ": '" + s + "' is not a number");
    }
}

int Scenario::Context::Integer(size_t i) const {
    const std::string& s = step.args.at(i);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        Fail(step.verb + ": '" + s + "' is not a whole number");
    return v;
}

void Scenario::RegisterStep(const std::string& verb, int minArgs, int maxArgs, Handler handler) {
    Registry()[verb] = {minArgs, maxArgs, std::move(handler)};
}

bool Scenario::IsKnown(const std::string& verb) {
    return Registry().count(verb) > 0;
}

Scenario Scenario::Parse(std::istream& in, const std::string& source) {
    Scenario s;
    s.source_ = source;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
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
        s.steps_.push_back(std::move(step));
    }
    return s;
}

Scenario Scenario::Load(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw ScenarioError(file + ": cannot open the scenario file");
    return Parse(in, file);
}

Scenario::Until Scenario::Execute(Engine& engine, size_t i, bool& quit) const {
    const ScenarioStep& step = steps_.at(i);
    Context c{engine, step, source_};
    Until u = Registry().at(step.verb).handler(c);
    quit = c.quit;
    return u;
}

}  // namespace ls
