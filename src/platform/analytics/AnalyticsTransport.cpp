/*
 * Gives each logged event an id and a time, stores it in the outbox and uploads it in batches,
 * with one lane per service and at most one request per lane. EndFrame commits what the frame
 * logged and then sends from every lane that is free and not waiting. Answered removes a batch
 * only when the server confirms it; otherwise the events stay and the lane backs off. A batch can
 * therefore arrive twice, and the event ids let the server tell.
 */
#include "platform/analytics/AnalyticsTransport.h"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/replay/Outside.h"

namespace ls {

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The server's own account of the batch; a 2xx with anything else is not proof of delivery.
bool Confirmed(const HttpResponse& r) {
    if (!r.ok()) return false;
    // A 200 with an HTML page fails to parse and so does not count. Only the presence and type of
    // "stored" are tested: {"stored":0} passes like {"stored":12}.
    const nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
    return answer.is_object() && answer.contains("stored") && answer["stored"].is_number_integer();
}

}  // namespace

AnalyticsTransport::AnalyticsTransport(std::unique_ptr<AnalyticsOutbox> outbox,
                                       std::shared_ptr<HttpClient> http, Options options)
    : outbox_(std::move(outbox)), http_(std::move(http)), options_(std::move(options)) {
    // The process id and the time are mixed in, so runs differ even where the random device
    // repeats itself. Seeding must come before NewId makes the session id.
    std::random_device device;
    std::seed_seq seed{device(),
                       device(),
                       device(),
                       device(),
                       static_cast<unsigned>(getpid()),
                       static_cast<unsigned>(NowMs())};
    random_.seed(seed);
    session_ = NewId();
    // A service without an endpoint gets no lane here: its events are stored but not sent.
    for (const auto& [service, endpoint] : options_.endpoints) lanes_[service].endpoint = endpoint;
}

AnalyticsTransport::~AnalyticsTransport() {
    // Commit saves what was logged since the last frame. Requests are cancelled because their
    // callbacks hold this object; their events stay in the outbox for the next run.
    outbox_->Commit();
    for (auto& [service, lane] : lanes_)
        if (lane.request && http_) http_->Cancel(lane.request);
}

std::string AnalyticsTransport::NewId() {
    static const char* hex = "0123456789abcdef";
    std::string id(32, '0');
    uint64_t a = random_(), b = random_();
    for (int i = 0; i < 16; ++i) {
        // The lowest four bits come first, so a value ending in 2f starts the id with "f2".
        id[static_cast<size_t>(i)] = hex[(a >> (i * 4)) & 15];
        id[static_cast<size_t>(16 + i)] = hex[(b >> (i * 4)) & 15];
    }
    return id;
}

void AnalyticsTransport::Log(std::string_view service, std::string_view name, std::string params) {
    AnalyticsEvent e;
    e.id = NewId();
    e.service = service;
    e.name = name;
    // Send pastes this text into the body unchanged, so it must be a valid JSON object or empty.
    e.params = std::move(params);
    e.time = NowMs();
    e.session = session_;
    outbox_->Add(std::move(e));
    ++logged_;
}

void AnalyticsTransport::EndFrame() {
    // The commit comes first because Pump sees only committed events.
    outbox_->Commit();
    Pump();
}

bool AnalyticsTransport::BackingOff(const std::string& service) const {
    auto it = lanes_.find(service);
    // This stays true during a retry too, until an upload is confirmed.
    return it != lanes_.end() && it->second.failing;
}

void AnalyticsTransport::Pump() {
    if (!http_) return;
    // The clock is asked once, and only while a lane that has something to send waits out a back-off.
    std::optional<double> now;
    for (auto& [service, lane] : lanes_) {
        // The count guarantees Send a first event. Dropped events alone start no request; their
        // number travels with the next batch.
        if (lane.endpoint.empty() || lane.request || outbox_->Count(service) == 0) continue;
        if (lane.failing) {
            if (!now) now = Outside::Seconds();
            if (*now < lane.next) continue;
        }
        Send(service, lane);
    }
}

void AnalyticsTransport::Send(const std::string& service, Lane& lane) {
    const std::vector<const AnalyticsEvent*> batch = outbox_->Oldest(service, options_.batchSize);
    lane.seqs.clear();
    // Remembered so that the acknowledgement subtracts exactly what was reported, even if more are
    // dropped meanwhile.
    lane.droppedSent = outbox_->Dropped(service);
    std::string body;
    body.reserve(256 + batch.size() * 160);
    body += "{\"service\":";
    body += nlohmann::json(service).dump();
    body +=
        ",\"session\":\"" + session_ + "\",\"dropped\":" + std::to_string(lane.droppedSent) + ",\"events\":[";
    for (size_t i = 0; i < batch.size(); ++i) {
        const AnalyticsEvent& e = *batch[i];
        if (i) body += ',';
        body += "{\"id\":\"" + e.id + "\",\"name\":" + nlohmann::json(e.name).dump() +
                ",\"params\":" + (e.params.empty() ? std::string("{}") : e.params) +
                ",\"time\":" + std::to_string(e.time) + ",\"session\":\"" + e.session + "\"}";
        lane.seqs.push_back(e.seq);
    }
    body += "]}";
    // Calling back() needs a non-empty batch, so batchSize must be at least 1.
    outbox_->SetInFlight(service, lane.seqs.back());

    HttpRequest request;
    request.method = "POST";
    request.url = lane.endpoint;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.connectTimeoutMs = options_.connectTimeoutMs;
    request.totalTimeoutMs = options_.totalTimeoutMs;
    const std::string name = service;
    lane.request =
        http_->Send(std::move(request), [this, name](const HttpResponse& r) { Answered(name, r); });
}

void AnalyticsTransport::Answered(const std::string& service, const HttpResponse& response) {
    Lane& lane = lanes_[service];
    // The lane is freed and the cap's hold lifted whatever the answer was.
    lane.request = 0;
    outbox_->SetInFlight(service, 0);
    if (Confirmed(response)) {
        outbox_->Remove(service, lane.seqs);
        outbox_->AckDropped(service, lane.droppedSent);
        if (lane.failing)
            Debug::Log("<color=green>Analytics upload of " + service + " events works again</color>");
        lane.failing = false;
        lane.backoff = std::chrono::milliseconds(0);
        return;
    }
    // With a start of 1 s and a maximum of 5 s the waits are 1, 2, 4, 5, 5.
    lane.backoff =
        lane.backoff.count() == 0 ? options_.backoffStart : std::min(lane.backoff * 2, options_.backoffMax);
    lane.next = Outside::Seconds() + std::chrono::duration<double>(lane.backoff).count();
    // Only the first failure in a row is logged. Status 0 means no answer, so the client's error
    // text is shown.
    if (!lane.failing) {
        const std::string why = response.status ? "answer " + std::to_string(response.status) +
                                                      (response.ok() ? " without a confirmation" : "")
                                                : response.error;
        Debug::LogWarning("Analytics upload of " + service + " events failed (" + why +
                          "); kept, and retried with back-off");
    }
    lane.failing = true;
}

}  // namespace ls
