// What an analytics collection server answers to an upload. The first byte picks the status; the rest
// is the body. Only a 2xx whose body confirms the batch ({"stored": n}) lets the events leave the outbox;
// anything else keeps them and backs off.
#include <nlohmann/json.hpp>
#include <optional>

#include "FuzzSupport.h"
#include "platform/analytics/AnalyticsTransport.h"

namespace {

// Answers each request with the input at the next Poll().
struct AnsweringHttp : ls::HttpClient {
    ls::HttpResponse answer;
    std::optional<Callback> pending;
    int sent = 0;
    RequestId Send(ls::HttpRequest, Callback done) override {
        ++sent;
        pending = std::move(done);
        return 1;
    }
    void Cancel(RequestId) override { pending.reset(); }
    void CancelAll() override { pending.reset(); }
    size_t Poll() override {
        if (!pending) return 0;
        Callback done = std::move(*pending);
        pending.reset();
        done(answer);
        return 1;
    }
    size_t InFlight() const override { return pending ? 1 : 0; }
};

const long kStatuses[] = {200, 201, 204, 299, 0, 301, 400, 404, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        ls::fuzz::QuietLog();
        std::filesystem::path d = ls::fuzz::ScratchDir() / "analytics";
        std::filesystem::create_directories(d);
        return d;
    }();
    if (size == 0) return 0;
    ls::fuzz::ClearDir(dir);
    auto http = std::make_shared<AnsweringHttp>();
    http->answer.status = kStatuses[data[0] % std::size(kStatuses)];
    http->answer.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    ls::AnalyticsTransport::Options options;
    options.endpoints = {{"event", "http://127.0.0.1:9/analytics/event"}};
    ls::AnalyticsTransport transport(ls::AnalyticsOutbox::Open(dir / "analytics.db"), http, options);
    transport.Log("event", "level_start", "{\"level\":1}");
    transport.EndFrame();
    if (http->sent != 1) ls::fuzz::Violated("the committed event was not sent");
    http->Poll();
    const nlohmann::json body = nlohmann::json::parse(http->answer.body, nullptr, false);
    const bool confirmed = http->answer.ok() && body.is_object() && body.contains("stored") &&
                           body["stored"].is_number_integer();
    const size_t left = transport.Outbox().Count("event");
    if (confirmed && (left != 0 || transport.BackingOff("event")))
        ls::fuzz::Violated("a confirmed batch stayed in the outbox");
    if (!confirmed && (left != 1 || !transport.BackingOff("event")))
        ls::fuzz::Violated("an unconfirmed batch left the outbox");
    return 0;
}
