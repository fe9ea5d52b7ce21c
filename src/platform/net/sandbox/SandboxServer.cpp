/*
 * Serves analytics, ads, remote documents and a ping over HTTP on loopback, and can spoil its
 * answers according to a plan. Each of these routes first goes through ApplyFault, which either
 * answers the request itself or lets the route's handler do it; the admin routes skip that step.
 * Requests run on a pool of threads, so the plan, the counters and the position in the creatives
 * are guarded by mutex_, and waiting requests sleep on changed_ until SetPlan or Stop wakes them.
 */
#include "platform/net/sandbox/SandboxServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/net/sandbox/SandboxEventStore.h"

namespace ls {

namespace {

// Longest hold of a silent request, two minutes; planned delays have their own limit in FaultPlan.
constexpr int kSilentCapMs = 120000;
constexpr size_t kMaxBatchEvents = 1000;
constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxNameLength = 100;

// LoadData accepts exactly these spellings, and HandleAd compares the last part of the path with a
// creative's format letter for letter, so data, requests and this list have to agree.
const char* const kFormats[] = {"AppOpen", "Banner", "SqaureBanner", "Interstitial", "Rewarded"};

void Json(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The limit counts bytes, not characters. The cast keeps the bytes of UTF-8 text above 0x7F from
// looking negative and being taken for control characters.
bool Name(const std::string& s, size_t max) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// The reason a batch is refused, or empty when it is good.
std::string CheckBatch(const nlohmann::json& b) {
    // Store reads these fields without checking them, so every field it needs has to be verified
    // here. Further fields are let through, and the session may be empty.
    if (!b.is_object()) return "the batch must be an object";
    if (!b.contains("events") || !b["events"].is_array()) return "events: must be an array";
    if (b["events"].size() > kMaxBatchEvents) return "events: more than 1000";
    if (b.contains("dropped") && !(b["dropped"].is_number_integer() && b["dropped"].get<long long>() >= 0))
        return "dropped: must be a whole number of 0 or more";
    for (size_t i = 0; i < b["events"].size(); ++i) {
        const nlohmann::json& e = b["events"][i];
        const std::string at = "events[" + std::to_string(i) + "]";
        if (!e.is_object()) return at + ": must be an object";
        if (!e.contains("id") || !e["id"].is_string() || !Name(e["id"].get<std::string>(), kMaxIdLength))
            return at + ".id: must be a text of 1 to 64 characters";
        if (!e.contains("name") || !e["name"].is_string() ||
            !Name(e["name"].get<std::string>(), kMaxNameLength))
            return at + ".name: must be a text of 1 to 100 characters";
        if (!e.contains("params") || !e["params"].is_object()) return at + ".params: must be an object";
        if (!e.contains("time") || !e["time"].is_number_integer())
            return at + ".time: must be a whole number";
        if (!e.contains("session") || !e["session"].is_string()) return at + ".session: must be a text";
    }
    return {};
}

// Finds the accepted socket of this request (our port, the client's port) so that it can be reset.
int FindSocket(int localPort, int remotePort) {
    // Descriptors 0 to 2 are the standard streams, so the search starts after them.
    for (int fd = 3; fd < 65536; ++fd) {
        sockaddr_in local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) {
            // Closed descriptors leave gaps among the open ones, so a bad one ends the search only
            // above 4096.
            if (errno == EBADF && fd > 4096) break;
            continue;
        }
        if (local.sin_family != AF_INET || ntohs(local.sin_port) != localPort) continue;
        // The listening socket has the same local port but no peer, so this call fails for it and
        // it is passed over.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (ntohs(peer.sin_port) == remotePort) return fd;
    }
    return -1;
}

}  // namespace

nlohmann::json SandboxServer::ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(file.string() + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const nlohmann::json::out_of_range&) {
        throw std::runtime_error(file.string() + ": a number too large to read");
    }
}

// A section that the file does not have leaves the matching option as it was. Each section is
// assigned only after its own checks have passed.
void SandboxServer::LoadData(const std::filesystem::path& file, Options& options) {
    const nlohmann::json data = ReadJsonFile(file);
    auto bad = [&](const std::string& where, const std::string& what) {
        throw std::runtime_error(file.string() + ": " + where + ": " + what);
    };
    if (!data.is_object()) bad("(top)", "must be an object");
    for (const auto& [key, value] : data.items()) {
        if (key == "remote") {
            if (!value.is_object()) bad("remote", "must be an object of NAME: document");
            for (const auto& [name, doc] : value.items())
                if (!doc.is_object()) bad("remote." + name, "must be an object");
            options.remote = value;
        } else if (key == "creatives") {
            if (!value.is_array()) bad("creatives", "must be an array");
            for (size_t i = 0; i < value.size(); ++i) {
                const nlohmann::json& c = value[i];
                const std::string at = "creatives[" + std::to_string(i) + "]";
                if (!c.is_object()) bad(at, "must be an object");
                // Stays false when the format is missing or not a text, so those cases get the
                // same message as an unknown name.
                bool known = false;
                if (c.contains("format") && c["format"].is_string())
                    for (const char* f : kFormats) known |= c["format"].get<std::string>() == f;
                if (!known)
                    bad(at + ".format", "must be AppOpen, Banner, SqaureBanner, Interstitial or Rewarded");
                if (!c.contains("title") || !c["title"].is_string()) bad(at + ".title", "must be a text");
                if (!c.contains("colour") || !c["colour"].is_string()) bad(at + ".colour", "must be a text");
                if (!c.contains("duration") || !c["duration"].is_number() ||
                    c["duration"].get<double>() < 0 || c["duration"].get<double>() > 120)
                    bad(at + ".duration", "must be a number of seconds from 0 to 120");
                if (!c.contains("revenue") || !c["revenue"].is_number() || c["revenue"].get<double>() < 0)
                    bad(at + ".revenue", "must be a number of 0 or more");
                for (const auto& [field, v] : c.items())
                    if (field != "format" && field != "title" && field != "colour" && field != "duration" &&
                        field != "revenue")
                        bad(at + "." + field, "unknown field");
            }
            options.creatives = value;
        } else {
            bad(key, "unknown field");
        }
    }
}

// The plan is checked and the database opened before the port is bound, so bad options throw
// before anything listens. The handlers capture this, which is why Stop has to join the server
// thread before the members go away.
SandboxServer::SandboxServer(Options options) : options_(std::move(options)) {
    plan_ = FaultPlan::FromJson(options_.plan);
    store_ = std::make_unique<SandboxEventStore>(options_.db);
    http_ = std::make_unique<httplib::Server>();
    httplib::Server& s = *http_;
    // Held requests ("silent") each keep a thread, so the pool is roomier than the default.
    s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // An idle kept-alive connection occupies a pool thread, here for one second at most.
    s.set_keep_alive_timeout(1);
    s.set_read_timeout(5);
    s.set_payload_max_length(8u << 20);

    s.Post(R"(/analytics/([a-z]+))", [this](const httplib::Request& q, httplib::Response& r) {
        if (!ApplyFault(q, r, false)) HandleAnalytics(q, r);
    });
    s.Get(R"(/ads/([A-Za-z]+)/([A-Za-z]+))", [this](const httplib::Request& q, httplib::Response& r) {
        {
            // Recorded before the fault is applied, so AdRequests also lists requests that fail.
            // The block releases the lock before ApplyFault takes it again.
            std::lock_guard lock(mutex_);
            adRequests_.push_back({std::chrono::steady_clock::now(), q.path, q.get_param_value("unit")});
        }
        if (!ApplyFault(q, r, true)) HandleAd(q, r);
    });
    s.Get(R"(/remote/([A-Za-z0-9_-]+))", [this](const httplib::Request& q, httplib::Response& r) {
        if (!ApplyFault(q, r, false)) HandleRemote(q, r);
    });
    s.Get("/ping", [this](const httplib::Request& q, httplib::Response& r) {
        if (!ApplyFault(q, r, false)) r.set_content("pong", "text/plain");
    });
    // Since the admin routes bypass ApplyFault, even a plan for "/" cannot block the request that
    // replaces it, and they do not add to the request count.
    s.Get("/admin/plan", [this](const httplib::Request&, httplib::Response& r) {
        std::lock_guard lock(mutex_);
        Json(r, 200, plan_.ToJson());
    });
    s.Post("/admin/plan", [this](const httplib::Request& q, httplib::Response& r) {
        try {
            // Broken JSON and an invalid plan both end in the 400 below, and the current plan
            // stays in force.
            SetPlan(nlohmann::json::parse(q.body));
            Json(r, 200, {{"ok", true}});
        } catch (const std::exception& e) {
            Json(r, 400, {{"error", e.what()}});
        }
    });
    s.Get("/admin/stats", [this](const httplib::Request&, httplib::Response& r) {
        Json(r, 200,
             {{"events", EventCount()}, {"duplicates", DuplicateCount()}, {"requests", RequestCount()}});
    });

    // Binding happens on this thread, so a failure can be thrown from here and port_ is known
    // before the first request, which the reset fault needs. Port 0 lets the system choose a free
    // one.
    port_ = options_.port == 0 ? s.bind_to_any_port("127.0.0.1")
                               : (s.bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop() that comes before the accept loop runs would be missed, and the loop would never end.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

SandboxServer::~SandboxServer() {
    Stop();
}

// Can be called again, as the destructor does after an explicit Stop; the second call returns
// early.
void SandboxServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    // Held requests have to be woken before the join, because the server thread waits for its pool
    // and would otherwise sit out their remaining time.
    changed_.notify_all();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

void SandboxServer::SetPlan(const nlohmann::json& plan) {
    // Parsed outside the lock, so a bad plan throws without disturbing the running one. A new plan
    // starts with fresh counts.
    FaultPlan fresh = FaultPlan::FromJson(plan);
    {
        std::lock_guard lock(mutex_);
        plan_ = std::move(fresh);
        ++planVersion_;
    }
    changed_.notify_all();
}

long long SandboxServer::EventCount() const {
    return store_->Count();
}

long long SandboxServer::DuplicateCount() const {
    return store_->Duplicates();
}

std::vector<SandboxServer::AdRequest> SandboxServer::AdRequests() const {
    std::lock_guard lock(mutex_);
    return adRequests_;
}

long long SandboxServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Waits for ms milliseconds, or for a negative value until the plan changes or the cap is reached.
// A new plan ends a silent hold but not a delay: Hold(2000) still takes its two seconds. The
// result is false only when the server is stopping. The lock is released during the wait, so other
// requests go on.
bool SandboxServer::Hold(int ms) {
    std::unique_lock lock(mutex_);
    const long long version = planVersion_;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? kSilentCapMs : ms);
    changed_.wait_until(lock, until, [&] { return stopping_ || (ms < 0 && planVersion_ != version); });
    return !stopping_;
}

// True means that res is complete and the route's handler must not run. False means that the
// handler answers as usual, which includes a delay that has run its time.
bool SandboxServer::ApplyFault(const httplib::Request& req, httplib::Response& res, bool isAd) {
    FaultPlan::Fault fault;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        fault = plan_.Next(req.path);
    }
    switch (fault.kind) {
        case FaultPlan::Kind::None:
            return false;
        case FaultPlan::Kind::Delay:
            if (!Hold(fault.ms)) {
                Json(res, 503, {{"error", "stopping"}});
                return true;
            }
            return false;
        case FaultPlan::Kind::NoFill:
            if (isAd) {
                // The same answer that HandleAd gives when no creative fits, so the client cannot
                // tell a planned miss from a real one.
                res.status = 204;
            } else {
                Json(res, 404, {{"error", "planned: nothing here"}});
            }
            return true;
        case FaultPlan::Kind::Status:
            Json(res, fault.status, {{"error", "planned fault"}});
            return true;
        case FaultPlan::Kind::Silent:
            // The client gives up long before; whatever comes after is for nobody.
            Hold(-1);
            Json(res, 503, {{"error", "held"}});
            return true;
        case FaultPlan::Kind::Malformed:
            res.status = 200;
            // The text breaks off inside an array, so no JSON parser can accept it.
            res.set_content("{\"stored\": 3, \"events\": [tru", "application/json");
            return true;
        case FaultPlan::Kind::Reset: {
            const int fd = FindSocket(port_, req.remote_port);
            if (fd >= 0) {
                // With a zero linger the close that follows sends a reset instead of a goodbye.
                linger lg{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            }
            // Announces 64 bytes but delivers none; the provider's false makes httplib break off
            // the answer and close the connection.
            res.set_content_provider(64, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
        }
    }
    return false;
}

// A batch that is not JSON or fails CheckBatch gets a 400 and stores nothing. A failure in the
// database gives a 500 after the rollback, so the same batch can be sent again.
void SandboxServer::HandleAnalytics(const httplib::Request& req, httplib::Response& res) {
    nlohmann::json batch;
    try {
        batch = nlohmann::json::parse(req.body);
    } catch (const nlohmann::json::exception&) {
        Json(res, 400, {{"error", "the body is not JSON"}});
        return;
    }
    const std::string why = CheckBatch(batch);
    if (!why.empty()) {
        Json(res, 400, {{"error", why}});
        return;
    }
    try {
        const SandboxEventStore::Result r = store_->Store(req.matches[1], batch);
        Json(res, 200, {{"stored", r.stored}, {"duplicates", r.duplicates}});
    } catch (const std::exception& e) {
        Json(res, 500, {{"error", e.what()}});
    }
}

void SandboxServer::HandleAd(const httplib::Request& req, httplib::Response& res) {
    const std::string format = req.matches[2];
    // A network's start-up asks here before any fill.
    if (format == "Init") {
        Json(res, 200, {{"network", std::string(req.matches[1])}, {"started", true}});
        return;
    }
    // Goes round the creatives from where the last fill stopped, with one position shared by all
    // formats. With Banner, Rewarded, Banner and position 0, a Banner request takes index 0 and
    // moves to 1; the next skips index 1, takes index 2 and moves to (1 + 1 + 1) % 3 = 0. With no
    // creatives the loop does not run, so there is no division by zero.
    std::lock_guard lock(mutex_);
    const size_t n = options_.creatives.size();
    for (size_t i = 0; i < n; ++i) {
        const nlohmann::json& c = options_.creatives[(nextCreative_ + i) % n];
        if (c.value("format", "") != format) continue;
        nextCreative_ = (nextCreative_ + i + 1) % n;
        // A copy, so the unit of this request does not end up in the stored creative.
        nlohmann::json fill = c;
        fill["unit"] = req.get_param_value("unit");
        Json(res, 200, fill);
        return;
    }
    res.status = 204;
}

void SandboxServer::HandleRemote(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    // Checked first because operator[] on a missing name would add a null entry to the shared
    // document.
    if (!options_.remote.contains(name)) {
        Json(res, 404, {{"error", "no document " + name}});
        return;
    }
    Json(res, 200, options_.remote[name]);
}

}  // namespace ls
