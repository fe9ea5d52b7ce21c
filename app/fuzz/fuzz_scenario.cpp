// Scenario files (--scenario FILE): one step per line, checked whole before the run starts.
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/runner/Scenario.h"
#include "player/PlayerScenarioSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        ls::fuzz::QuietLog();
        // The steps the game adds, as a run of the game has them.
        ls::RegisterPlayerScenarioSteps();
        return true;
    }();
    (void)ready;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const ls::Scenario s = ls::Scenario::Parse(in, "fuzz.scenario");
        int last = 0;
        for (const ls::ScenarioStep& step : s.Steps()) {
            if (!ls::Scenario::IsKnown(step.verb)) ls::fuzz::Violated("accepted unknown step " + step.verb);
            if (step.line <= last) ls::fuzz::Violated("steps out of line order");
            last = step.line;
        }
    } catch (const ls::ScenarioError& e) {
        const std::string line = e.what();
        if (line.rfind("fuzz.scenario:", 0) != 0) ls::fuzz::Violated("a message that names no file: " + line);
    }
    return 0;
}
