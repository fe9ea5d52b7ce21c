/*
 * Starts steps until one leaves a wait, then runs one engine frame and tests that wait, over and
 * over until something ends the run.
 */
#include "platform/runner/ScenarioRunner.h"

#include "platform/core/Engine.h"
#include "platform/runner/Scenario.h"

namespace ls {

ScenarioRunner::End ScenarioRunner::Run(Engine& engine, const Scenario* scenario, const Limits& limits) {
    const size_t steps = scenario ? scenario->Steps().size() : 0;
    size_t next = 0;
    Scenario::Until pending;
    while (!engine.QuitRequested()) {
        while (!pending && next < steps) {
            bool quit = false;
            pending = scenario->Execute(engine, next++, quit);
            if (quit) return End::QuitStep;
            if (pending && pending()) pending = nullptr;
        }
        // Tested before the limits, so a scenario whose last wait ends on the limit frame reports
        // StepsDone.
        if (scenario && !pending) return End::StepsDone;
        if (limits.frames && engine.frameCount() >= *limits.frames) return End::Limit;
        if (limits.seconds && engine.unscaledTime() >= *limits.seconds - 1e-9) return End::Limit;
        engine.Step();
        if (pending && pending()) pending = nullptr;
    }
    return End::EngineQuit;
}

}  // namespace ls
