/*
 * Runs AnalyticsTransport over real loopback HTTP against a sandbox server, with the outbox and
 * the server each keeping an SQLite file in a temporary directory. Events enter through Log, are
 * committed and sent from EndFrame, and their answers are taken in by Poll, so each test has to
 * keep running frames for anything to move. The server's plan injects faults; clearing it with an
 * empty object lifts them. Tests then compare what remains in the outbox with what the server
 * stored. The last test splits the work over two processes, so that a kill can interrupt the
 * client while the server lives on.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/analytics/UploadFixture.h"
#include "platform/net/sandbox/SandboxServer.h"
#include "support/Process.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using ls::AnalyticsOutbox;
using ls::AnalyticsTransport;
using ls::CurlHttpClient;
using ls::SandboxServer;

// All four paths share the /analytics prefix, so one rule on that route covers every service,
// while a longer route such as /analytics/progression hits just one.
std::map<std::string, std::string> Endpoints(const std::string& base) {
    return {{"event", base + "/analytics/event"},
            {"progression", base + "/analytics/progression"},
            {"attribution", base + "/analytics/attribution"},
            {"app", base + "/analytics/app"}};
}

// Every fault the network can throw at the uploader: while it lasts nothing is lost and nothing is
// counted twice; once it is lifted, everything arrives.
TEST(AnalyticsTransport, EventsArriveOnceAfterEachFault) {
    struct Case {
        const char* name;
        json rule;  // on /analytics; null: the server is not there at all
    };
    // The 30000 ms delay is far beyond the 300 ms total timeout of QuickOptions, so the client
    // gives up long before an answer comes. The nullptr rule becomes a JSON null, which the loop
    // tests with is_null().
    const Case cases[] = {
        {"500", {{"fault", "status"}, {"status", 500}}}, {"slow", {{"fault", "delay"}, {"ms", 30000}}},
        {"never answers", {{"fault", "silent"}}},        {"reset", {{"fault", "reset"}}},
        {"garbage", {{"fault", "malformed"}}},           {"refused", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case keeps the events of one fault out of the counts of the
        // next.
        TempDir dir;
        SandboxServer::Options o;
        o.db = dir / "server.db";
        if (!c.rule.is_null()) o.plan = {{"routes", {{"/analytics", c.rule}}}};
        auto server = std::make_unique<SandboxServer>(o);
        const int port = server->port();
        // The server was started just to obtain a free port. Destroying it leaves nobody listening
        // there, so connections are refused, and the port number is kept for the later restart.
        if (c.rule.is_null()) server.reset();

        auto http = std::make_shared<CurlHttpClient>();
        AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db"), http,
                             QuickOptions(Endpoints("http://127.0.0.1:" + std::to_string(port))));
        std::set<std::string> logged;
        int frame = 0;
        // The fault lasts 600 ms at least, and on a loaded machine until the logging frames (each with its
        // own commit) are done and an upload has failed.
        const auto faultStart = std::chrono::steady_clock::now();
        // Frames 0 to 22 do the logging, so frame >= 23 means that all of them have also been
        // through EndFrame. The 20 s limit ends the loop even if no back-off is ever seen; the
        // expectations below then report the failure instead of the test hanging.
        const auto faultOver = [&] {
            const auto now = std::chrono::steady_clock::now();
            return now - faultStart >= 20s ||
                   (now - faultStart >= 600ms && frame >= 23 && t.BackingOff("event"));
        };
        while (!faultOver()) {
            // 230 events over the four services, more than two batches of the busiest one.
            if (frame < 23)
                for (int i = 0; i < 10; ++i)
                    t.Log(i % 2 ? "event" : (i % 4 ? "progression" : "app"), "level_start",
                          json{{"level", frame}, {"i", i}}.dump());
            // Keeps counting after the logging has ended, so the idle frames go on polling and
            // retrying while the fault lasts.
            ++frame;
            http->Poll();
            t.EndFrame();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(t.Logged(), 230u);
        // An event may leave the outbox only once the server has confirmed it, so a failed or
        // unanswered upload must leave all 230 in place.
        EXPECT_EQ(t.Outbox().Count(), 230u) << "nothing leaves the outbox while the fault lasts";
        EXPECT_TRUE(t.BackingOff("event"));

        if (server) {
            server->SetPlan(json::object());
        } else {
            // The transport's endpoint URLs were fixed when it was built, so the server has to
            // come back on the same port to be found.
            o.port = port;
            server = std::make_unique<SandboxServer>(o);
        }
        EXPECT_TRUE(RunFramesUntil(*http, t, [&] { return t.Outbox().Count() == 0; }));
        // The two counts check different things: 230 distinct ids show that nothing was lost, and
        // a server total of 230 shows that no retry was counted a second time.
        const std::set<std::string> ids = ServerIds(dir / "server.db");
        EXPECT_EQ(ids.size(), 230u);
        EXPECT_EQ(server->EventCount(), 230);
    }
}

TEST(AnalyticsTransport, BatchesHoldAtMostAHundredEventsOfOneService) {
    TempDir dir;
    SandboxServer::Options o;
    o.db = dir / "server.db";
    SandboxServer server(o);
    auto http = std::make_shared<CurlHttpClient>();
    AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db"), http,
                         QuickOptions({{"event", server.BaseUrl() + "/analytics/event"}}));
    // Everything is logged before the first EndFrame, so the first upload already finds the full
    // backlog. Frames run in between could send short batches and raise the request count above
    // three.
    for (int i = 0; i < 250; ++i) t.Log("event", "level_start", "{}");
    EXPECT_TRUE(RunFramesUntil(*http, t, [&] { return t.Outbox().Count() == 0; }));
    EXPECT_EQ(server.EventCount(), 250);
    EXPECT_EQ(server.RequestCount(), 3) << "100 + 100 + 50";
}

TEST(AnalyticsTransport, AServiceWithoutAnEndpointKeepsItsEventsUnderTheCap) {
    TempDir dir;
    SandboxServer::Options o;
    o.db = dir / "server.db";
    SandboxServer server(o);
    auto http = std::make_shared<CurlHttpClient>();
    // The cap of 50 is shared by all services rather than applied to each one.
    AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db", 50), http,
                         QuickOptions({{"event", server.BaseUrl() + "/analytics/event"}, {"app", ""}}));
    for (int i = 0; i < 80; ++i) t.Log("app", "ad_impression", "{}");
    // Logged last, this is the newest event, so dropping the oldest first cannot reach it.
    t.Log("event", "level_start", "{}");
    // Waits for the event service alone: the app's events stay in the outbox, so waiting for a
    // total of zero would run into the time limit.
    EXPECT_TRUE(RunFramesUntil(*http, t, [&] { return t.Outbox().Count("event") == 0; }));
    // 81 events against a cap of 50: the 31 oldest went, all of them the app's.
    EXPECT_EQ(t.Outbox().Count("app"), 49u);
    EXPECT_EQ(t.Outbox().Dropped("app"), 31);
    EXPECT_EQ(server.EventCount(), 1);
}

TEST(AnalyticsTransport, DroppedCountTravelsWithTheNextBatchOnce) {
    TempDir dir;
    SandboxServer::Options o;
    o.db = dir / "server.db";
    o.plan = {{"routes", {{"/analytics", {{"fault", "status"}, {"status", 503}}}}}};
    SandboxServer server(o);
    auto http = std::make_shared<CurlHttpClient>();
    AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db", 10), http,
                         QuickOptions({{"event", server.BaseUrl() + "/analytics/event"}}));
    // 14 events against a cap of 10 drop the 4 oldest.
    for (int i = 0; i < 14; ++i) t.Log("event", "level_start", "{}");
    // The condition is never true, so this simply runs frames for 100 ms while uploads fail. The
    // dropped count must survive those failures, as no batch carrying it has been accepted yet.
    RunFramesUntil(
        *http, t, [] { return false; }, 100ms);
    EXPECT_EQ(t.Outbox().Dropped("event"), 4);
    server.SetPlan(json::object());
    EXPECT_TRUE(RunFramesUntil(*http, t, [&] { return t.Outbox().Count() == 0; }));
    // Once a batch is accepted the count returns to zero; otherwise the next batch would report
    // the same 4 again.
    EXPECT_EQ(t.Outbox().Dropped("event"), 0);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "server.db").c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Sums the counts rather than counting rows, so a drop report stored twice would show as 8
    // instead of 4.
    ASSERT_EQ(sqlite3_prepare_v2(h, "select sum(count) from drops", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 4);
    sqlite3_finalize(s);
    sqlite3_close(h);
}

TEST(AnalyticsTransport, BackOffDoublesUpToItsCap) {
    TempDir dir;
    SandboxServer::Options o;
    o.plan = {{"routes", {{"/analytics", {{"fault", "status"}, {"status", 500}}}}}};
    SandboxServer server(o);
    auto http = std::make_shared<CurlHttpClient>();
    auto options = QuickOptions({{"event", server.BaseUrl() + "/analytics/event"}});
    // The waits are 40, 80 and 160 ms, then stay at 160. One event is enough, because it stays in
    // the outbox and is retried at each attempt.
    options.backoffStart = 40ms;
    options.backoffMax = 160ms;
    AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db"), http, options);
    t.Log("event", "level_start", "{}");
    // Attempts at about 0, 40, 120, 280, 440, 600 ms: 6 within 0.7 s, where no back-off would give hundreds
    // and no cap would give 4.
    RunFramesUntil(
        *http, t, [] { return false; }, 700ms);
    // The bounds allow one attempt more or fewer than the expected six, for timing jitter.
    EXPECT_GE(server.RequestCount(), 5);
    EXPECT_LE(server.RequestCount(), 7);
}

// A process killed in the middle of a stream: every event whose frame had committed reaches the server
// after a restart, and none twice.
TEST(AnalyticsTransport, KilledMidStreamDeliversEveryCommittedFrameOnce) {
    TempDir dir;
    // One pipe carries the server's port to the child, the other carries the child's committed
    // frame numbers back. The port cannot simply be inherited, because the server is started after
    // the fork.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    // Forked before any thread of this process starts.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        int port = 0;
        // Blocks until the parent has its server running. The child leaves through _exit so that
        // it never returns into the test runner or runs cleanup that belongs to the parent, such
        // as that of the temporary directory.
        if (read(toChild[0], &port, sizeof port) != sizeof port) _exit(3);
        auto http = std::make_shared<CurlHttpClient>();
        AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db"), http,
                             QuickOptions(Endpoints("http://127.0.0.1:" + std::to_string(port))));
        // Has no end of its own: the child stops when it is killed or when the pipe fails.
        for (int frame = 0;; ++frame) {
            http->Poll();
            std::string ids;
            for (int i = 0; i < 7; ++i) {
                // Seven events a frame: i = 0, 3 and 6 to event, 1 and 4 to progression, 2 and 5
                // to attribution.
                const char* service = i % 3 == 0 ? "event" : (i % 3 == 1 ? "progression" : "attribution");
                t.Log(service, "level_start", "{\"level\":" + std::to_string(frame) + "}");
            }
            // Must come before the write below. If the line went out first, the parent could count
            // a frame whose events were not yet on disk.
            t.EndFrame();
            // After the commit: these are the frame's events, now durable.
            std::string line = "frame " + std::to_string(frame) + "\n";
            if (write(fromChild[1], line.data(), line.size()) < 0) _exit(4);
            usleep(1000);
        }
    }
    close(toChild[0]);
    // With the parent's copy of the write end closed, read returns 0 if the child dies early; left
    // open, it would block forever.
    close(fromChild[1]);
    SandboxServer::Options o;
    o.db = dir / "server.db";
    // Some answers lost on the way, so some batches are stored but still in the outbox at the kill.
    o.plan = {{"routes", {{"/analytics/progression", {{"fault", "delay"}, {"ms", 400}}}}}};
    auto server = std::make_unique<SandboxServer>(o);
    const int port = server->port();
    ASSERT_EQ(write(toChild[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));

    std::mt19937 rng(std::random_device{}());
    // Between 40 and 99, so that different runs interrupt the stream at different points.
    const int killAt = 40 + static_cast<int>(rng() % 60);
    int committed = -1;
    std::string buffer;
    char chunk[256];
    while (committed < killAt) {
        const ssize_t n = read(fromChild[0], chunk, sizeof chunk);
        ASSERT_GT(n, 0) << "the child stopped early";
        buffer.append(chunk, static_cast<size_t>(n));
        size_t nl;
        // A read may end in the middle of a line or bring several, so only complete lines are
        // taken and the rest waits in the buffer. For "frame 42\n" the newline is at 8, and
        // substr(6, 2) gives "42".
        while ((nl = buffer.find('\n')) != std::string::npos) {
            committed = std::stoi(buffer.substr(6, nl - 6));
            buffer.erase(0, nl + 1);
        }
    }
    kill(pid, SIGKILL);
    int st = 0;
    // Waits until the child is really gone, so that two processes never work on the same outbox.
    waitpid(pid, &st, 0);
    close(fromChild[0]);
    close(toChild[1]);
    // Proves that the signal ended the child, not one of its own _exit calls.
    ASSERT_TRUE(WIFSIGNALED(st));

    // The restart, against the same outbox.
    server->SetPlan(json::object());
    auto http = std::make_shared<CurlHttpClient>();
    AnalyticsTransport t(AnalyticsOutbox::Open(dir / "analytics.db"), http,
                         QuickOptions(Endpoints(server->BaseUrl())));
    ASSERT_TRUE(RunFramesUntil(*http, t, [&] { return t.Outbox().Count() == 0; }));

    // Frames 0..committed are in; the frame after may or may not have committed before the kill.
    std::map<int, int> perFrame;
    long long events = 0;
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "server.db").c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Every event carries its frame number as level, so grouping by it gives the number of stored
    // events per frame.
    ASSERT_EQ(sqlite3_prepare_v2(h, "select json_extract(params, '$.level'), count(*) from events group by 1",
                                 -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        perFrame[sqlite3_column_int(s, 0)] = sqlite3_column_int(s, 1);
        events += sqlite3_column_int(s, 1);
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    // Fewer than 7 means a committed event was lost, more means one was stored twice. A frame
    // missing altogether reads as 0 through operator[] and fails as well.
    for (int f = 0; f <= committed; ++f) EXPECT_EQ(perFrame[f], 7) << "frame " << f;
    EXPECT_LE(perFrame.rbegin()->first, committed + 1);
    EXPECT_EQ(events, server->EventCount());
    // As many distinct ids as rows, so no event was stored twice under the same id.
    EXPECT_EQ(static_cast<size_t>(events), ServerIds(dir / "server.db").size());
}

}  // namespace
