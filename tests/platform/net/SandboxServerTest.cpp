/*
 * Tests the local server that answers for remote documents, ad fills and analytics, mostly through
 * real HTTP requests. Call turns the polled client into a blocking one, Batch builds analytics
 * bodies and WithData loads the documents and creatives from the content directory. A fault plan,
 * given in the options, by SetPlan or over the admin route, decides per route which answers go
 * wrong; its parser is also tested directly. The last two tests run the server as a separate
 * process and check its output, exit status and database file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/net/curl/CurlHttpClient.h"
#include "platform/net/sandbox/FaultPlan.h"
#include "platform/net/sandbox/SandboxServer.h"
#include "support/Process.h"

namespace {

using namespace std::chrono_literals;
using ls::CurlHttpClient;
using ls::HttpRequest;
using ls::HttpResponse;
using ls::SandboxServer;
using json = nlohmann::json;

HttpResponse Call(CurlHttpClient& http, const std::string& method, const std::string& url,
                  const std::string& body = "", long totalMs = 3000) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    r.body = body;
    r.connectTimeoutMs = 1000;
    r.totalTimeoutMs = totalMs;
    std::optional<HttpResponse> got;
    http.Send(r, [&](const HttpResponse& x) { got = x; });
    // Longer than the totalMs the tests pass (500 or 3000), so the request's own timeout comes
    // first and the callback does not outlive `got`.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Poll();
        std::this_thread::sleep_for(1ms);
    }
    // Status 0 is also what the client reports for a failed transfer; the error text tells the two
    // apart.
    return got.value_or(HttpResponse{0, "", "no answer in the test's time"});
}

// The events differ in nothing but their id, and the count of dropped events belongs to the batch,
// not to an event.
json Batch(std::initializer_list<const char*> ids, long long dropped = 0) {
    json events = json::array();
    for (const char* id : ids)
        events.push_back(
            {{"id", id}, {"name", "level_start"}, {"params", {{"level", 7}}}, {"time", 1}, {"session", "s"}});
    return {{"service", "event"}, {"session", "s"}, {"dropped", dropped}, {"events", events}};
}

SandboxServer::Options WithData() {
    SandboxServer::Options o;
    // Fills the options in place, so a test can still add a plan before it builds the server.
    SandboxServer::LoadData(std::string(LONGSHOT_CONTENT_DIR) + "/sandbox.json", o);
    return o;
}

TEST(SandboxServer, ServesRemoteDocumentsFillsAndPing) {
    SandboxServer server(WithData());
    CurlHttpClient http;
    HttpResponse remote = Call(http, "GET", server.BaseUrl() + "/remote/progression");
    ASSERT_EQ(remote.status, 200);
    // The value is text: a JSON number 20 would not compare equal to "20".
    EXPECT_EQ(json::parse(remote.body)["AdTime"], "20");
    EXPECT_EQ(Call(http, "GET", server.BaseUrl() + "/remote/nosuch").status, 404);

    HttpResponse fill = Call(http, "GET", server.BaseUrl() + "/ads/primary/Rewarded?unit=u1");
    ASSERT_EQ(fill.status, 200);
    const json creative = json::parse(fill.body);
    EXPECT_EQ(creative["format"], "Rewarded");
    EXPECT_EQ(creative["unit"], "u1");
    for (const char* field : {"title", "colour", "duration", "revenue"})
        EXPECT_TRUE(creative.contains(field)) << field;
    // A format without a creative is a no-fill.
    EXPECT_EQ(Call(http, "GET", server.BaseUrl() + "/ads/primary/Hologram").status, 204);
    EXPECT_EQ(Call(http, "GET", server.BaseUrl() + "/ping").body, "pong");
}

TEST(SandboxServer, ABatchSentTwiceCountsOnce) {
    TempDir dir;
    {
        // The scope ends the client and then the server before the database file is opened
        // directly below.
        SandboxServer::Options o;
        o.db = dir / "events.db";
        SandboxServer server(std::move(o));
        CurlHttpClient http;
        HttpResponse first =
            Call(http, "POST", server.BaseUrl() + "/analytics/event", Batch({"a", "b"}, 3).dump());
        ASSERT_EQ(first.status, 200) << first.body;
        EXPECT_EQ(json::parse(first.body)["stored"], 2);
        HttpResponse again =
            Call(http, "POST", server.BaseUrl() + "/analytics/event", Batch({"a", "b", "c"}, 3).dump());
        ASSERT_EQ(again.status, 200);
        // Of a, b and c only c is new: 1 stored, 2 duplicates, and 3 events in all.
        EXPECT_EQ(json::parse(again.body)["stored"], 1);
        EXPECT_EQ(json::parse(again.body)["duplicates"], 2);
        EXPECT_EQ(server.EventCount(), 3);
    }
    // The file is plain SQLite for the sqlite3 tool.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "events.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // The three rows hold the same service and params, so min() only brings them down to one value
    // to compare.
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "select count(*), min(service), min(params) from events", -1, &s, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "event");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), "{\"level\":7}");
    sqlite3_finalize(s);
    ASSERT_EQ(sqlite3_prepare_v2(db, "select sum(count) from drops", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 3) << "the resent report of 3 dropped events counts once";
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(SandboxServer, RefusesBatchesOfTheWrongShape) {
    SandboxServer server({});
    CurlHttpClient http;
    // This body and the next two start from a valid batch and break one field each, so the refusal
    // can only come from that field.
    json noId = Batch({"a"});
    noId["events"][0].erase("id");
    json longId = Batch({"a"});
    longId["events"][0]["id"] = std::string(65, 'x');
    json textParams = Batch({"a"});
    textParams["events"][0]["params"] = "level=7";
    // The last body is written as raw text because 1e999 is beyond a double and could not come out
    // of dump().
    for (const std::string& body :
         {std::string("not json"), std::string("[]"), json{{"events", 5}}.dump(), noId.dump(), longId.dump(),
          textParams.dump(), std::string(R"({"events": [], "dropped": 1e999})")}) {
        HttpResponse r = Call(http, "POST", server.BaseUrl() + "/analytics/event", body);
        EXPECT_EQ(r.status, 400) << body;
    }
    EXPECT_EQ(server.EventCount(), 0);
}

TEST(SandboxServer, EachFaultOfThePlan) {
    struct Case {
        const char* name;
        json rule;
        long status;   // 0: no answer
        bool garbage;  // a 200 whose body is not JSON
    };
    const Case cases[] = {
        {"status", {{"fault", "status"}, {"status", 500}}, 500, false},
        {"nofill", {{"fault", "nofill"}}, 204, false},
        {"malformed", {{"fault", "malformed"}}, 200, true},
        {"reset", {{"fault", "reset"}}, 0, false},
        {"silent", {{"fault", "silent"}}, 0, false},
        {"slow", {{"fault", "delay"}, {"ms", 2000}}, 0, false},
        {"delay within the timeout", {{"fault", "delay"}, {"ms", 50}}, 200, false},
        {"none", {{"fault", "none"}}, 200, false},
    };
    // The creatives are needed for the cases that expect 200: a format without one would answer
    // 204 even with no fault.
    SandboxServer server(WithData());
    CurlHttpClient http;
    for (const Case& c : cases) {
        // Replaces the plan of the running server, so each case has only its own rule.
        server.SetPlan({{"routes", {{"/ads/primary", c.rule}}}});
        // The 500 ms limit decides the delay cases: 2000 ms runs past it and gives status 0, 50 ms
        // fits and gives 200. It also ends the wait for the silent server.
        const HttpResponse r = Call(http, "GET", server.BaseUrl() + "/ads/primary/Interstitial", "", 500);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.error;
        if (c.garbage) {
            // With exceptions turned off, parse returns a discarded value for text that is not
            // JSON instead of throwing.
            EXPECT_TRUE(json::parse(r.body, nullptr, false).is_discarded()) << c.name;
        }
        if (c.status == 0) {
            EXPECT_FALSE(r.error.empty()) << c.name;
        }
        // Other routes are not touched by the rule.
        EXPECT_EQ(Call(http, "GET", server.BaseUrl() + "/ads/mediation/Interstitial").status, 200) << c.name;
    }
}

TEST(SandboxServer, FillOnlyAfterNFailures) {
    SandboxServer::Options o = WithData();
    // The rule is spent after three matching requests, so the fourth and fifth get the real
    // creative.
    o.plan = {{"routes", {{"/ads", {{"fault", "nofill"}, {"count", 3}}}}}};
    SandboxServer server(std::move(o));
    CurlHttpClient http;
    std::vector<long> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(Call(http, "GET", server.BaseUrl() + "/ads/primary/Banner").status);
    EXPECT_EQ(seen, (std::vector<long>{204, 204, 204, 200, 200}));
}

TEST(SandboxServer, AdminRouteReplacesThePlanAndRefusesABadOne) {
    SandboxServer server({});
    CurlHttpClient http;
    ASSERT_EQ(Call(http, "POST", server.BaseUrl() + "/admin/plan",
                   json{{"routes", {{"/ping", {{"fault", "status"}, {"status", 503}}}}}}.dump())
                  .status,
              200);
    EXPECT_EQ(Call(http, "GET", server.BaseUrl() + "/ping").status, 503);
    const HttpResponse bad = Call(http, "POST", server.BaseUrl() + "/admin/plan",
                                  R"({"routes": {"/ping": {"fault": "explode"}}})");
    EXPECT_EQ(bad.status, 400);
    // The message gives the path to the faulty field, with the route as one part of it.
    EXPECT_NE(bad.body.find("routes./ping.fault"), std::string::npos) << bad.body;
    // The old plan stays.
    EXPECT_EQ(Call(http, "GET", server.BaseUrl() + "/ping").status, 503);
    // GET on the same address returns the plan in the shape it was posted, which shows that the
    // stored plan, and not just the behaviour, is the old one.
    EXPECT_EQ(
        json::parse(Call(http, "GET", server.BaseUrl() + "/admin/plan").body)["routes"]["/ping"]["status"],
        503);
}

TEST(FaultPlan, BadPlansNameTheField) {
    // Each pair is a plan and a piece of the message it must raise, led by the dotted path of the
    // field. The status 99999999999 does not fit 32 bits and must still get the plain range
    // message.
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "plan: must be an object"},
        {R"({"rules": {}})", "rules: unknown field"},
        {R"({"routes": {"ads": {"fault": "status"}}})", "routes.ads: a route is a path"},
        {R"({"routes": {"/ads": {"status": 500}}})", "routes./ads.fault: missing"},
        {R"({"routes": {"/ads": {"fault": "status", "status": 99999999999}}})",
         "routes./ads.status: must be from 100 to 599"},
        {R"({"routes": {"/ads": {"fault": "delay", "ms": "soon"}}})",
         "routes./ads.ms: must be a whole number"},
        {R"({"routes": {"/ads": {"fault": "nofill", "count": -1}}})", "routes./ads.count: must be from 0"},
        {R"({"routes": {"/ads": {"fault": "nofill", "colour": 1}}})", "routes./ads.colour: unknown field"},
    };
    for (const auto& [text, expect] : cases) {
        try {
            ls::FaultPlan::FromJson(json::parse(text));
            // Reached only if the parser did not throw. ADD_FAILURE does not end the test, so the
            // other rows still run.
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(expect), std::string::npos) << text << ": " << e.what();
        }
    }
}

TEST(SandboxServer, DataFileWithAFormatThatIsNoTextNamesTheField) {
    const TempDir dir;  // not a fixed name: suites of other builds run at the same time
    const std::string file = dir / "sandbox-format.json";
    // These are pasted in as bare JSON, giving a number, a null, an array and an object where text
    // is expected. The array holds a valid name, which still does not count as text.
    for (const char* format : {"5", "null", "[\"Banner\"]", "{}"}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // LoadData reads it.
        std::ofstream(file) << R"({"creatives": [{"format": )" << format
                            << R"(, "title": "t", "colour": "#fff", "duration": 1, "revenue": 0}]})";
        SandboxServer::Options o;
        try {
            SandboxServer::LoadData(file, o);
            ADD_FAILURE() << format << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file + ": creatives[0].format: must be AppOpen"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(SandboxServer, DataFileWithANumberTooLargeToReadSaysSo) {
    const TempDir dir;
    const std::string file = dir / "sandbox-huge.json";
    std::ofstream(file) << R"({"creatives": [{"format": "Banner", "duration": 7e7777}]})";
    SandboxServer::Options o;
    try {
        SandboxServer::LoadData(file, o);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        // The number overflows while the text is being parsed, before there are fields to check,
        // so the message names the file and no field. The comparison is exact, which keeps the
        // JSON library's own wording out.
        EXPECT_EQ(std::string(e.what()), file + ": a number too large to read");
    }
}

TEST(FaultPlan, LongestRouteDecides) {
    ls::FaultPlan plan = ls::FaultPlan::FromJson(json::parse(
        R"({"routes": {"/ads": {"fault": "nofill"}, "/ads/primary/Banner": {"fault": "status", "status": 502}}})"));
    EXPECT_EQ(plan.Next("/ads/primary/Banner").kind, ls::FaultPlan::Kind::Status);
    // The longer route does not cover this path, so the shorter /ads decides.
    EXPECT_EQ(plan.Next("/ads/primary/Interstitial").kind, ls::FaultPlan::Kind::NoFill);
    // A route matches whole path segments: /adsx begins with the same letters but does not lie
    // below /ads.
    EXPECT_EQ(plan.Next("/adsx").kind, ls::FaultPlan::Kind::None);
    EXPECT_EQ(plan.Next("/analytics/event").kind, ls::FaultPlan::Kind::None);
}

TEST(SandboxServer, StandaloneExecutableServesUntilTerminated) {
    TempDir dir;
    std::ofstream(dir / "plan.json") << R"({"routes": {"/remote": {"fault": "status", "status": 500}}})";
    // Any free port: the server prints where it listens.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the write end of the pipe, from which the test reads the
    // address.
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {LONGSHOT_SERVICES_BINARY, "--port", "0",         "--plan",
                                     dir / "plan.json",        "--db",   dir / "s.db"};
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn.
    // posix_spawn needs the null at the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end has to go: with it open, the read below would wait
    // forever if the child died before printing a line.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    const std::string base = line.substr(std::string("listening on ").size());
    {
        CurlHttpClient http;
        EXPECT_EQ(Call(http, "GET", base + "/remote/app").status, 500);
        // The plan's rule covers /remote alone, and the creatives are there without an argument
        // that names them.
        EXPECT_EQ(Call(http, "GET", base + "/ads/primary/Banner").status, 200);
        EXPECT_EQ(Call(http, "POST", base + "/analytics/app", Batch({"z"}).dump()).status, 200);
    }
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    // A process killed by the signal would not count as exited, so this requires that SIGTERM
    // leads to an orderly end with status 0.
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "s.db"));
}

TEST(SandboxServer, StandaloneExecutableRejectsABadPlanWithOneLine) {
    TempDir dir;
    std::ofstream(dir / "plan.json") << R"({"routes": {"/remote": {"fault": "sometimes"}}})";
    const ProcessResult r =
        RunProcess({LONGSHOT_SERVICES_BINARY, "--plan", dir / "plan.json", "--db", dir / "s.db"});
    // A plan that cannot be used ends with status 4, a faulty command line, such as a port that is
    // no number, with 2.
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("plan.json: routes./remote.fault: unknown fault"), std::string::npos) << r.err;
    EXPECT_EQ(RunProcess({LONGSHOT_SERVICES_BINARY, "--port", "http"}).status, 2);
}

}  // namespace
