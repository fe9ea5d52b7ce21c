#pragma once
#include <cstdint>
#include <optional>

namespace ls {

class Engine;
class Scenario;

// The one scenario loop, for the headless runner and for in-process tests alike.
//
// Steps run one after another between frames. A step that leaves something to wait for (`wait`,
// `wait-real`, `frames`) is checked before every frame and the run steps frames until it is over, so a
// wait that is already over runs no frame: `frames N` runs exactly N frames, and `wait 0` and `frames 0`
// run none.
class ScenarioRunner {
public:
    struct Limits {
        std::optional<int64_t> frames;  // stop once the engine's frame count reaches this
        std::optional<double> seconds;  // stop once this much unscaled game clock has passed
    };
    enum class End { StepsDone, QuitStep, Limit, EngineQuit };

    // Runs `scenario` (none: only frames up to the limits) until its last step is done, a `quit` step, a
    // limit, or the engine quits. A step that cannot be carried out throws ScenarioError.
    static End Run(Engine& engine, const Scenario* scenario, const Limits& limits = {});
};

}  // namespace ls
