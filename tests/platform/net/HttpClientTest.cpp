/*
 * Tests the curl HTTP client, mostly against a SandboxServer started inside the test. Send starts
 * a request and Poll delivers its answer on the calling thread, so the tests poll with short
 * sleeps until the answer is in or a deadline passes. A request that gets no HTTP answer still
 * calls back, with status 0 and an error text. Fault plans make the server slow or silent for the
 * timeout, cancel and quit cases.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/net/curl/CurlHttpClient.h"
#include "platform/net/sandbox/SandboxServer.h"

namespace {

using namespace std::chrono_literals;
using ls::CurlHttpClient;
using ls::HttpRequest;
using ls::HttpResponse;
using ls::SandboxServer;

// Polls like the frame loop does until the answer is in or `limit` passes.
std::optional<HttpResponse> Await(CurlHttpClient& http, HttpRequest request,
                                  std::chrono::milliseconds limit = 5000ms) {
    std::optional<HttpResponse> got;
    // The callback writes to a local by reference, so `limit` has to outlast the request's own
    // timeout, as 5000 ms does for the 3000 ms that Get sets by default.
    http.Send(std::move(request), [&](const HttpResponse& r) { got = r; });
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return got;
}

// Both timeouts are set on the request so that it ends by itself. Tests vary the total one, from
// 200 ms to see it expire to 60 s to keep it out of the way.
HttpRequest Get(const std::string& url, long totalMs = 3000) {
    HttpRequest r;
    r.url = url;
    r.connectTimeoutMs = 1000;
    r.totalTimeoutMs = totalMs;
    return r;
}

TEST(HttpClient, AnswersArriveOnlyInsidePoll) {
    SandboxServer server({});
    CurlHttpClient http;
    bool called = false;
    std::thread::id callbackThread;
    http.Send(Get(server.BaseUrl() + "/ping"), [&](const HttpResponse& r) {
        called = true;
        callbackThread = std::this_thread::get_id();
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "pong");
    });
    // However long the worker has had, nothing runs until the main thread polls.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(called);
    // An answer that waits for Poll still counts as in flight; the count falls to 0 once it is
    // delivered.
    EXPECT_EQ(http.InFlight(), 1u);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!called && std::chrono::steady_clock::now() < end) {
        http.Poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(called);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(HttpClient, OnlyHttpAndHttpsAddressesAreTried) {
    CurlHttpClient http;
    // Other schemes, a missing host, a space in the path, no scheme and no address at all. A
    // refusal comes through the callback like any other answer.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "http://",
                            "http:///path", "http://127.0.0.1/a b", "127.0.0.1/ping", ""}) {
        auto r = Await(http, Get(url));
        ASSERT_TRUE(r) << url;
        EXPECT_EQ(r->status, 0) << url;
        EXPECT_NE(r->error.find("refused"), std::string::npos) << url << ": " << r->error;
    }
}

TEST(HttpClient, TotalTimeoutEndsASlowAnswer) {
    SandboxServer::Options o;
    // The server holds the answer for 5 s and the request gives up after 200 ms. The 3 s bound
    // below lies between the two, so only the timeout can meet it.
    o.plan = {{"routes", {{"/ping", {{"fault", "delay"}, {"ms", 5000}}}}}};
    SandboxServer server(std::move(o));
    CurlHttpClient http;
    const auto start = std::chrono::steady_clock::now();
    auto r = Await(http, Get(server.BaseUrl() + "/ping", 200));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 0);
    EXPECT_FALSE(r->error.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST(HttpClient, RefusedConnectionIsAnErrorNotAHang) {
    int port = 0;
    {
        // Started and ended only to learn a port on which this server no longer listens.
        SandboxServer gone({});
        port = gone.port();
    }
    CurlHttpClient http;
    auto r = Await(http, Get("http://127.0.0.1:" + std::to_string(port) + "/ping"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 0);
    EXPECT_FALSE(r->error.empty());
}

TEST(HttpClient, CancelledRequestNeverCallsBack) {
    SandboxServer::Options o;
    o.plan = {{"routes", {{"/ping", {{"fault", "delay"}, {"ms", 100}}}}}};
    SandboxServer server(std::move(o));
    CurlHttpClient http;
    int calls = 0;
    const auto id = http.Send(Get(server.BaseUrl() + "/ping"), [&](const HttpResponse&) { ++calls; });
    // The weights tell the outcomes apart: 10 is the second request alone, 1 the cancelled one
    // alone, 11 both.
    http.Send(Get(server.BaseUrl() + "/ping"), [&](const HttpResponse&) { calls += 10; });
    http.Cancel(id);
    // Past the requests' own 3 s timeout, so only a hang ends the wait before the answer.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (http.InFlight() && std::chrono::steady_clock::now() < end) {
        http.Poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(calls, 10);
}

TEST(HttpClient, QuitWithASilentServerReturnsWithinASecond) {
    SandboxServer::Options o;
    o.plan = {{"routes", {{"/", {{"fault", "silent"}}}}}};
    SandboxServer server(std::move(o));
    auto http = std::make_unique<CurlHttpClient>();
    int calls = 0;
    for (int i = 0; i < 4; ++i)
        http->Send(Get(server.BaseUrl() + "/ping", 60000), [&](const HttpResponse&) { ++calls; });
    // Gives the requests time to reach the server. Their 60 s timeout cannot explain a quick
    // return from the destructor below.
    std::this_thread::sleep_for(200ms);
    http->Poll();
    const auto start = std::chrono::steady_clock::now();
    // Destroys the client with four requests open, which must neither wait for them nor run their
    // callbacks.
    http.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(calls, 0);
}

TEST(HttpClient, CancelAllDropsEveryCallback) {
    SandboxServer server({});
    CurlHttpClient http;
    int calls = 0;
    for (int i = 0; i < 5; ++i)
        http.Send(Get(server.BaseUrl() + "/ping"), [&](const HttpResponse&) { ++calls; });
    http.CancelAll();
    // The count is 0 at once, without a Poll in between.
    EXPECT_EQ(http.InFlight(), 0u);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(http.Poll(), 0u);
    EXPECT_EQ(calls, 0);
    // The client still works afterwards.
    auto r = Await(http, Get(server.BaseUrl() + "/ping"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

}  // namespace
