/*
 * Runs the game in this process on a scenario that keeps restarting the mission, and compares two
 * samples of what the engine and the log hold. The samples come from a scenario step registered by
 * the test, so they are taken while the mission is still loaded. Anything kept per restart would
 * show as growth between them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/GameRunner.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/runner/Scenario.h"
#include "support/Process.h"

using namespace ls;

namespace {

struct Counts {
    size_t objects, routines, logLines;
};
// The step's callback captures nothing and hands its samples over through this static list, which
// is read after the run has ended.
std::vector<Counts>& Seen() {
    static std::vector<Counts> seen;
    return seen;
}

std::string Restarts(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "click PlayerHudCanves/PauseBtn\nframes 1\nclick "
             "ScreensCanvas/PauseScreen/RestartBtn\nwait-real 10\n";
    return s;
}

// A run of the game restarts the mission from the pause screen again and again; what it holds in memory
// has to come back to the same size after each restart.
TEST(RestartRun, RestartsLeaveNothingBehind) {
    Scenario::RegisterStep("note-counts", 0, 0, [](Scenario::Context& c) -> Scenario::Until {
        Seen().push_back({c.engine.ObjectCount(), c.engine.RoutineCount(), Debug::History().size()});
        return {};
    });
    TempDir dir;
    // The first sample comes after two restarts, so what is allocated just once is already in it.
    // Four more follow, and a single object leaked by each would make the second count 4 higher.
    std::ofstream(dir / "restarts.txt") << "wait 10\n"
                                        << Restarts(2) << "note-counts\n"
                                        << Restarts(4) << "note-counts\n";
    RunOptions o;
    o.headless = true;
    o.play = true;
    o.dataDir = dir.path.string();
    o.scenario = dir / "restarts.txt";
    Debug::SetEchoToStderr(false);
    ASSERT_EQ(RunGame(o), kRunOk);
    Debug::SetEchoToStderr(true);

    ASSERT_EQ(Seen().size(), 2u);
    EXPECT_GT(Seen()[0].objects, 100u) << "the mission is on";
    EXPECT_EQ(Seen()[1].objects, Seen()[0].objects);
    EXPECT_EQ(Seen()[1].routines, Seen()[0].routines);
    EXPECT_EQ(Seen()[1].logLines, Seen()[0].logLines) << "the log lines of every restart stay in memory";
    EXPECT_TRUE(Debug::KeepsHistory()) << "tests in the same process still read the log";
}

}  // namespace
