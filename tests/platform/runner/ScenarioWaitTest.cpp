/*
 * Checks when a scenario's wait step ends and when it gives up. RunStep parses a one-line
 * scenario, executes its step and steps the engine until the condition holds, a ScenarioError is
 * thrown or the frame budget runs out. The cases vary time scale and frame length and compare the
 * text that comes back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/FixedClock.h"
#include "platform/runner/Scenario.h"

using namespace ls;

namespace {

// Runs one step to its end or its failure; returns the failure text, empty when it ended.
std::string RunStep(Engine& engine, const std::string& line, int maxFrames) {
    std::istringstream in(line + "\n");
    const Scenario s = Scenario::Parse(in, "w.scn");
    bool quit = false;
    try {
        Scenario::Until until = s.Execute(engine, 0, quit);
        for (int i = 0; until && i < maxFrames; ++i) {
            engine.Step();
            if (until()) return "";
        }
    } catch (const ScenarioError& e) {
        return e.what();
    }
    // Differs from both success and the step's own errors, so running out of frames fails any
    // case.
    return "still waiting";
}

TEST(ScenarioWait, GivesUpOnlyWhenTheWaitCannotEndAndSaysWhy) {
    struct Case {
        float timeScale;
        double frameSeconds;
        const char* step;
        const char* expect;  // empty: the wait ends
    };
    for (const Case& c : {
             Case{1.0f, 1.0 / 60.0, "wait 3600", ""},
             Case{0.5f, 0.25, "wait 3600", ""},
             Case{0.0f, 10.0, "wait 5", "w.scn:1: wait: time is stopped (time scale 0)"},
             Case{0.0001f, 10.0, "wait 5",
                  "w.scn:1: wait: 5 seconds of scaled time did not pass within an hour"},
         }) {
        Engine engine;
        engine.SetClock(std::make_unique<FixedClock>(c.frameSeconds));
        // Raised to the frame length so that a frame of 10 s is not cut to a smaller step.
        engine.maximumDeltaTime = static_cast<float>(c.frameSeconds);
        engine.timeScale = c.timeScale;
        // Enough for the longest wait: 3600 s at 1/60 s a frame is 216000 frames.
        const std::string got = RunStep(engine, c.step, 300000);
        if (*c.expect == '\0') {
            EXPECT_EQ(got, "") << c.step << " at time scale " << c.timeScale;
        } else {
            EXPECT_EQ(got.rfind(c.expect, 0), 0u) << got;
            // At scale 0.0001 a 10 s frame adds 0.001 s, so an hour's 360 frames give 0.36 s of
            // the 5: slow, but not stopped.
            if (c.timeScale != 0.0f) {
                EXPECT_EQ(got.find("stopped"), std::string::npos) << got;
            }
        }
    }
}

}  // namespace
