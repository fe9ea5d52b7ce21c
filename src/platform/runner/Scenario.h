#pragma once
#include <functional>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ls {

class Engine;

// A step that cannot be read or carried out. what() is one line naming the file and line.
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScenarioStep {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

// Scenario files: one step per line, '#' starts a comment.
//   wait S | wait-real S | frames N | click PATH | fire-down | fire-up | axis X Y | edge left|right|none
//   dump FILE | screenshot FILE | quit   (and the steps the game adds, such as aim-at NAME)
// Durations are 0 to 3600 seconds, frame counts 0 to 216000 (an hour at 60 per second), axis values
// -1000 to 1000; a value out of range fails when the file is read.
class Scenario {
public:
    // What a step leaves to be waited for: called after every frame until it returns true.
    using Until = std::function<bool()>;
    struct Context {
        Engine& engine;
        const ScenarioStep& step;
        std::string source;  // file name, for messages
        bool quit = false;
        [[noreturn]] void Fail(const std::string& what) const;
        float Number(size_t i) const;
        int Integer(size_t i) const;
    };
    using Handler = std::function<Until(Context&)>;

    // Steps known to every scenario; the game registers its own before parsing.
    static void RegisterStep(const std::string& verb, int minArgs, int maxArgs, Handler handler);
    static bool IsKnown(const std::string& verb);

    static Scenario Parse(std::istream& in, const std::string& source);
    static Scenario Load(const std::string& file);

    const std::vector<ScenarioStep>& Steps() const { return steps_; }
    const std::string& Source() const { return source_; }

    // Carries out step i; returns what to wait for (empty when done at once).
    Until Execute(Engine& engine, size_t i, bool& quit) const;

private:
    std::vector<ScenarioStep> steps_;
    std::string source_;
};

}  // namespace ls
