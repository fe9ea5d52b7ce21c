/*
 * Checks how Application derives reachability from a route table, using a temporary file in place
 * of the system's. The table path and the pinned answer are static state of Application, so the
 * fixture sets both before each test and puts the path back afterwards. With an engine running,
 * answers are also held for a while on its clock.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/HeadlessEngine.h"

using namespace ls;

namespace {

constexpr const char* kHeader = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
constexpr const char* kDefaultOnEth = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n";
constexpr const char* kDefaultOnLo = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n";
// This row is on eth0 too, but its destination and mask cover one network only, so it is no
// default route.
constexpr const char* kLocalOnly = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n";

// A route table of the test's own, so the answers do not depend on the machine.
struct RouteTableTest : ::testing::Test {
    // The process id keeps test processes running at the same time from overwriting each other's
    // table.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("longshot-routes-" + std::to_string(getpid()));

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // rows are on hand for the next read.
    void Write(const std::string& rows) { std::ofstream(file) << kHeader << rows; }
    void SetUp() override {
        // Removes any pinned answer left behind, which would otherwise hide the table.
        Application::OverrideReachability(-1);
        Write("");
        Application::SetRouteTable(file);
    }
    void TearDown() override {
        Application::SetRouteTable("/proc/net/route");
        std::filesystem::remove(file);
    }
};

struct RouteCase {
    const char* name;
    const char* rows;
    NetworkReachability expected;
};

// Adds the parameter to the existing fixture, so its SetUp and TearDown apply to each case.
class RouteCases : public RouteTableTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RouteCases, ADefaultRouteOffLoopbackIsAConnection) {
    Write(GetParam().rows);
    EXPECT_EQ(Application::internetReachability(), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RouteCases,
    ::testing::Values(RouteCase{"default_on_eth0", kDefaultOnEth,
                                NetworkReachability::ReachableViaLocalAreaNetwork},
                      RouteCase{"default_on_loopback_only", kDefaultOnLo, NetworkReachability::NotReachable},
                      RouteCase{"local_network_only", kLocalOnly, NetworkReachability::NotReachable},
                      RouteCase{"empty", "", NetworkReachability::NotReachable}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked every frame, the table is read once a second of the engine's clock: a lost route shows within it.
TEST_F(RouteTableTest, WhileAnEngineRunsTheTableIsReadAgainAfterASecond) {
    HeadlessEngine engine;
    Write(kDefaultOnEth);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Write(kLocalOnly);
    // At 0.5 s the old answer still stands although the file has changed; a further 0.6 s makes
    // 1.1 s, past the one-second limit, and the new table is read.
    engine.StepFor(0.5);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    engine.StepFor(0.6);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
}

TEST_F(RouteTableTest, APinnedAnswerWinsOverTheTable) {
    HeadlessEngine engine;
    Write(kDefaultOnEth);
    Application::OverrideReachability(static_cast<int>(NetworkReachability::NotReachable));
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    // -1 lifts the pin. The engine is not stepped in this test, so both the pin and its removal
    // must show at once.
    Application::OverrideReachability(-1);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
