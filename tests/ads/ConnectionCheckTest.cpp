/*
 * Tests the connection check and the no-internet dialog against real loopback sockets: one that
 * accepts, one that is closed and one whose queue is full. The check is started with a callback
 * and finishes only while the engine is stepped, so each test starts it, runs some game time and
 * then looks at the callback count and the result. The later tests follow the effects: a slow
 * connection moves an ad to the other network, and an unreachable network brings up the dialog.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ads/AdsWorld.h"
#include "ads/InternetChecker.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace ls;

namespace {
// A listening socket on loopback; its port, or a port nothing listens on once closed.
struct Listener {
    int fd = -1;
    int port = 0;
    explicit Listener(int backlog = 8) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // The address is zeroed, so the port is 0 and the system picks a free one; getsockname
        // reads it back after bind. Tests running side by side therefore don't compete for a fixed
        // port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, backlog);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    void Close() {
        if (fd >= 0) close(fd);
        // Resetting `fd` lets the destructor run after an explicit Close without closing the
        // descriptor twice. `port` keeps its value, so it can still be used as a target that
        // refuses.
        fd = -1;
    }
    ~Listener() { Close(); }
};

struct Answer {
    int calls = 0;
    bool good = false;
};
}  // namespace

TEST(ConnectionCheck, AnswersByRoundTripAgainstTheThreshold) {
    Listener server;
    struct Case {
        int threshold;
        bool closed;
        bool expected;
    };
    // The closed case has to stay last, because the listener is shared by the cases and is not
    // reopened. The first and third use the same threshold of 1000, so only the refusal explains
    // the different answer; in the second, a threshold of 0 rejects even a loopback round trip.
    for (const Case& c : {Case{1000, false, true}, Case{0, false, false}, Case{1000, true, false}}) {
        AdsWorld w(server.port);
        if (c.closed) server.Close();
        w.check->ping = c.threshold;
        Answer a;
        w.check->CheckInternetConnection([&a](bool ok, const Ping&) {
            ++a.calls;
            a.good = ok;
        });
        w.Run(1.5);
        EXPECT_EQ(a.calls, 1) << c.threshold;
        EXPECT_EQ(a.good, c.expected) << "threshold " << c.threshold << " closed " << c.closed;
        // The flag must be released after a bad answer too, or later checks would be dropped.
        EXPECT_FALSE(w.check->busy);
    }
}

// A listener whose queue is full: further connects get no answer, like a silent host.
struct SilentTarget {
    Listener server{0};
    std::vector<int> clients;
    SilentTarget() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(server.port));
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, since a connect to a full queue would otherwise hang the constructor.
            // The results are ignored, and the descriptors are kept open so that the queue stays
            // full for the whole test.
            int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            clients.push_back(c);
        }
    }
    ~SilentTarget() {
        for (int c : clients) close(c);
    }
};

TEST(ConnectionCheck, SilentTargetCountsAsBadWithinTheTimeout) {
    SilentTarget target;
    AdsWorld w(target.server.port);
    Answer a;
    w.check->CheckInternetConnection([&a](bool ok, const Ping&) {
        ++a.calls;
        a.good = ok;
    });
    // One frame's time is counted per 0.05 s wait: at 60 frames a second the 1 s bound is about 3 s away.
    w.Run(2.5);
    EXPECT_EQ(a.calls, 0);
    w.Run(1.0);
    EXPECT_EQ(a.calls, 1);
    EXPECT_FALSE(a.good);
}

TEST(ConnectionCheck, SecondCheckWhileBusyIsDroppedAndAPausedGameHoldsIt) {
    SilentTarget target;
    AdsWorld w(target.server.port);
    Answer first, second;
    // The time scale is global, so it has to go back to 1 below, both for the held check to finish
    // and for the tests that follow.
    Time::SetTimeScale(0.0f);
    w.check->CheckInternetConnection([&first](bool ok, const Ping&) { ++first.calls; });
    // This call arrives while the first is pending. It is dropped and not queued, so its callback
    // stays at 0 calls even after the first one ends.
    w.check->CheckInternetConnection([&second](bool ok, const Ping&) { ++second.calls; });
    w.Run(3.0);
    EXPECT_TRUE(w.check->busy) << "the routine's waits are in scaled time";
    Time::SetTimeScale(1.0f);
    w.Run(3.5);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
}

// The ping is finished and failed straight from the constructor, with no engine or time involved,
// so code that waits for isDone does not wait on a host name.
TEST(ConnectionCheck, OnlyNumericAddressesAreTried) {
    Ping p("example.invalid", 80);
    EXPECT_TRUE(p.isDone());
    EXPECT_TRUE(p.failed());
}

TEST(ConnectionCheck, SlowConnectionSendsTheMediationAdToThePrimaryNetwork) {
    Listener server;
    AdsWorld w(server.port);
    w.StartUp();
    ASSERT_EQ(w.rv->MaxIntersitialCallBack, AdCallBack::Loaded);
    // Lowered only after the start-up, so that the mediation ad is already loaded and the
    // connection is the one reason left for not showing it.
    w.check->ping = 0;  // nothing is fast enough
    // Drops the reports of the start-up, so the counts below cover this one show call.
    AdReporting::Clear();
    w.rv->ShowMediationAd();
    w.Run(0.5);
    int medCalls = 0, medShown = 0;
    for (auto& r : AdReporting::Sent()) {
        medCalls += r.detail == "mediation:Call";
        medShown += r.detail == "mediation:Impression";
    }
    EXPECT_EQ(medCalls, 1) << "the mediation show call is still reported";
    EXPECT_EQ(medShown, 0);
    EXPECT_TRUE(AdsWorld::Shown("AdsCanvas/FullScreenAd")) << "the primary interstitial stands in";
}

namespace {
struct Watcher : ::testing::Test {
    AdsWorld w;
    InternetChecker* checker = nullptr;
    void SetUp() override {
        // The override is static and set before the checker exists, so it sees no network from its
        // first frame. TearDown lifts it with -1, which GoogleTest runs even when an ASSERT has
        // ended the test early.
        Application::OverrideReachability(static_cast<int>(NetworkReachability::NotReachable));
        w.engine.BeginBuild();
        checker = GameObject::Create("Checker")->AddComponent<InternetChecker>();
        // A short interval lets the dialog return within the 2.5 s that the first test runs after
        // OK.
        checker->TimeCheckAterTime = 2.0f;
        w.engine.EndBuild();
    }
    void TearDown() override { Application::OverrideReachability(-1); }
};
}  // namespace

TEST_F(Watcher, DialogOnlyAfterTheStartUpAndOkOpensTheSettings) {
    w.Run(0.5);
    EXPECT_FALSE(AdsWorld::Shown("SystemDialogCanvas")) << "dormant until the start-up has finished";
    w.StartUp();
    ASSERT_TRUE(AdsWorld::Shown("SystemDialogCanvas/NoInternetDialog"));
    EXPECT_EQ(AdsWorld::Find("SystemDialogCanvas/NoInternetDialog/Box/Title")->GetComponent<Text>()->text,
              "No Internet Connection");
    Button* ok = AdsWorld::Find("SystemDialogCanvas/NoInternetDialog/Box/OkBtn")->GetComponent<Button>();
    ASSERT_TRUE(ok->Click());
    EXPECT_EQ(NetworkSettings::OpenedCount(), 1);
    EXPECT_FALSE(checker->DialogueIsOpened);
    // The checker's flag falls during the click itself, while the canvas is looked at only after
    // one more frame.
    w.engine.Step();
    EXPECT_FALSE(AdsWorld::Shown("SystemDialogCanvas"));
    w.Run(2.5);
    EXPECT_TRUE(AdsWorld::Shown("SystemDialogCanvas/NoInternetDialog")) << "still no network: it comes back";
}

TEST_F(Watcher, SwitchedOffRemotelyNoDialogEver) {
    // Set before StartUp, because the fake service hands over whatever appConfig holds when it is
    // asked. The 15 s run, against the usual 8 s, leaves time for several 2 s intervals in which a
    // dialog could wrongly appear.
    w.services->appConfig = {{"internetdialogue", false}};
    w.StartUp(15.0);
    EXPECT_FALSE(AdsWorld::Shown("SystemDialogCanvas"));
}
