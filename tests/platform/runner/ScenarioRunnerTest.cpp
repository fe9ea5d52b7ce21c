/*
 * Runs small scenario scripts on a HeadlessEngine and checks how ScenarioRunner::Run ended and how
 * many frames it stepped. A script is parsed from a string by Scenario::Parse and handed to Run,
 * with or without Limits; a null scenario leaves it to the limits to end the run. The screenshot
 * tests also look at the requests left with the null video backend and at scripts that must not
 * parse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/HeadlessEngine.h"
#include "platform/runner/Scenario.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/video/null/NullVideoSystem.h"

using namespace ls;

namespace {

struct LoopCase {
    const char* steps;
    int64_t frames;  // frames the run steps
    ScenarioRunner::End end;
};

class ScenarioRunnerTest : public ::testing::TestWithParam<LoopCase> {};

// The runner and the in-process harness share this loop, so these frame counts hold for both.
TEST_P(ScenarioRunnerTest, StepsRunTheFramesTheyWaitForAndNoMore) {
    const LoopCase& c = GetParam();
    HeadlessEngine engine;  // 1/60 s frames
    std::istringstream in(c.steps);
    const Scenario s = Scenario::Parse(in, "loop.scn");
    EXPECT_EQ(ScenarioRunner::Run(engine, &s), c.end) << c.steps;
    EXPECT_EQ(engine.frameCount(), c.frames) << c.steps;
}

// At 1/60 s a frame, wait 0.05 takes 3 frames and wait-real 1 takes 60. A step that waits for zero
// ends without a frame, so the mixed script costs 2 + 0 + 0 + 1 = 3. After quit, the remaining
// frames 5 is not run.
INSTANTIATE_TEST_SUITE_P(
    Waits, ScenarioRunnerTest,
    ::testing::Values(LoopCase{"frames 0\n", 0, ScenarioRunner::End::StepsDone},
                      LoopCase{"wait 0\n", 0, ScenarioRunner::End::StepsDone},
                      LoopCase{"wait-real 0\n", 0, ScenarioRunner::End::StepsDone},
                      LoopCase{"frames 3\n", 3, ScenarioRunner::End::StepsDone},
                      LoopCase{"frames 2\nframes 0\nwait 0\nframes 1\n", 3, ScenarioRunner::End::StepsDone},
                      LoopCase{"wait 0.05\n", 3, ScenarioRunner::End::StepsDone},
                      LoopCase{"wait-real 1\n", 60, ScenarioRunner::End::StepsDone},
                      LoopCase{"frames 2\nquit\nframes 5\n", 2, ScenarioRunner::End::QuitStep}));

TEST(ScenarioRunnerLimits, WithoutAScenarioTheLimitsEndTheRun) {
    {
        // Each block has its own engine, so the frame count starts from 0 again.
        HeadlessEngine engine;
        ScenarioRunner::Limits limits;
        limits.frames = 7;
        EXPECT_EQ(ScenarioRunner::Run(engine, nullptr, limits), ScenarioRunner::End::Limit);
        EXPECT_EQ(engine.frameCount(), 7);
    }
    {
        HeadlessEngine engine;
        ScenarioRunner::Limits limits;
        // Half a second of 1/60 s frames is 30 frames.
        limits.seconds = 0.5;
        EXPECT_EQ(ScenarioRunner::Run(engine, nullptr, limits), ScenarioRunner::End::Limit);
        EXPECT_EQ(engine.frameCount(), 30);
    }
}

TEST(ScenarioRunnerLimits, ALimitCutsAScenarioShortAndAQuittingEngineEndsIt) {
    HeadlessEngine engine;
    std::istringstream in("frames 100\n");
    const Scenario s = Scenario::Parse(in, "long.scn");
    ScenarioRunner::Limits limits;
    limits.frames = 10;
    EXPECT_EQ(ScenarioRunner::Run(engine, &s, limits), ScenarioRunner::End::Limit);
    EXPECT_EQ(engine.frameCount(), 10);
    engine.Quit();
    // The script still asks for 100 frames and there is no limit now, but the engine has already
    // quit: Run must notice before it steps, so the count stays at 10.
    EXPECT_EQ(ScenarioRunner::Run(engine, &s), ScenarioRunner::End::EngineQuit);
    EXPECT_EQ(engine.frameCount(), 10);
}

// Headless nothing is drawn, so the step only leaves its request with the video backend, in order.
TEST(ScenarioScreenshotStep, HeadlessTheRequestIsRecordedAndTheRunGoesOn) {
    HeadlessEngine engine;
    std::istringstream in("frames 2\nscreenshot first.png\nframes 1\nscreenshot sub/second.png\n");
    const Scenario s = Scenario::Parse(in, "shots.scn");
    EXPECT_EQ(ScenarioRunner::Run(engine, &s), ScenarioRunner::End::StepsDone);
    // 2 + 1 frames: the screenshot steps take none themselves.
    EXPECT_EQ(engine.frameCount(), 3);
    // The cast gives null if the engine has another video backend, so the assert has to come
    // before the pointer is used.
    auto* video = dynamic_cast<NullVideoSystem*>(engine.GetModule<VideoSystem>());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->ScreenshotRequests(),
              (std::vector<std::filesystem::path>{"first.png", "sub/second.png"}));
}

TEST(ScenarioScreenshotStep, TakesExactlyOneFile) {
    for (const char* bad : {"screenshot\n", "screenshot a.png b.png\n"}) {
        std::istringstream in(bad);
        // A wrong number of arguments is refused while parsing, before there is an engine to run
        // on.
        EXPECT_THROW(Scenario::Parse(in, "bad.scn"), ScenarioError) << bad;
    }
}

}  // namespace
