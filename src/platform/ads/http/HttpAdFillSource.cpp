/*
 * Asks an ad server for start-up and fills over HTTP and turns its JSON answers into fills or
 * error codes. Start and RequestFill send a request and note its id in inFlight_; the callback
 * erases the id, then reports the outcome. Poll reads that set to decide whether a headless frame
 * should wait, and CancelAll to stop what is still out. The callbacks hold the set itself and not
 * this object.
 */
#include "platform/ads/http/HttpAdFillSource.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/replay/Outside.h"

namespace ls {

namespace {
// "%XX" for everything but unreserved characters, so a unit id cannot change the request.
std::string Escape(const std::string& s) {
    // The high half of the byte picks the first digit and the low half the second: '/' is 0x2F and
    // becomes "%2F". The byte must be unsigned, as isalnum and the table index need 0 to 255.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Color ParseColour(const std::string& s, Color fallback) {
    // "#FF8000" gives 1.0, 128/255 (about 0.5) and 0 at full alpha. Text where stoul finds no hex
    // digit throws and ends in the fallback.
    if (s.size() != 7 || s[0] != '#') return fallback;
    try {
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        return Color(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f);
    } catch (const std::exception&) {
        return fallback;
    }
}

// Whether a JSON number converts to an int without going out of its range.
bool FitsInt(const nlohmann::json& v) {
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(hi);
    if (v.is_number_integer()) return v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
    // Conversion cuts off the fraction, so 2147483647.9 still fits and the open bounds lie one
    // beyond the range. A string passes here, but makes the later read in ParseFill throw, which
    // gives the same error.
    return !v.is_number() || (v.get<double>() > lo - 1.0 && v.get<double>() < hi + 1.0);
}

AdError NetworkError(const HttpResponse& r) {
    if (r.status == 0) return AdError{-1009, "No answer from the ad server", r.error};
    return AdError{static_cast<int>(r.status), "Ad server error " + std::to_string(r.status),
                   r.body.substr(0, 200)};
}
}  // namespace

HttpAdFillSource::HttpAdFillSource(std::shared_ptr<HttpClient> http, std::string adServer,
                                   std::string network, long connectTimeoutMs, long totalTimeoutMs)
    : http_(std::move(http)),
      base_(std::move(adServer)),
      network_(std::move(network)),
      connectMs_(connectTimeoutMs),
      totalMs_(totalTimeoutMs) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

HttpAdFillSource::~HttpAdFillSource() {
    CancelAll();
}

std::string HttpAdFillSource::FormatPath(AdUnitFormat f) {
    switch (f) {
        case AdUnitFormat::Banner:
            return "Banner";
        case AdUnitFormat::SquareBanner:
            return "SqaureBanner";
        case AdUnitFormat::Interstitial:
            return "Interstitial";
        case AdUnitFormat::Rewarded:
            return "Rewarded";
        case AdUnitFormat::AppOpen:
            return "AppOpen";
    }
    return "Banner";
}

HttpRequest HttpAdFillSource::Get(const std::string& path) const {
    HttpRequest q;
    q.url = base_ + "/" + network_ + "/" + path;
    q.connectTimeoutMs = connectMs_;
    q.totalTimeoutMs = totalMs_;
    return q;
}

void HttpAdFillSource::Start(const std::string& sdkKey, std::function<void(const std::string&)> done) {
    HttpRequest q = Get("Init");
    if (!sdkKey.empty()) q.headers.push_back({"X-Sdk-Key", sdkKey});
    auto inFlight = inFlight_;
    // The callback needs an id that exists only once Send has returned, so both share this slot.
    // Send must return before the callback runs, or Track would put a finished request back in the
    // set.
    auto id = std::make_shared<HttpClient::RequestId>(0);
    *id = http_->Send(std::move(q), [inFlight, id, done](const HttpResponse& r) {
        inFlight->erase(*id);
        if (r.ok())
            done("");
        else
            done(NetworkError(r).message);
    });
    Track(*id);
}

void HttpAdFillSource::RequestFill(AdUnitFormat format, const std::string& unit,
                                   std::function<void(Fill)> done) {
    auto inFlight = inFlight_;
    auto id = std::make_shared<HttpClient::RequestId>(0);
    *id = http_->Send(Get(FormatPath(format) + "?unit=" + Escape(unit)),
                      [inFlight, id, done](const HttpResponse& r) {
                          inFlight->erase(*id);
                          done(ParseFill(r));
                      });
    Track(*id);
}

void HttpAdFillSource::Poll() {
    if (paceMs_ <= 0 || inFlight_->empty()) return;
    // A headless run's frames outrun any server: give the answers a short moment to arrive, so a load
    // lands a frame or two after it was asked for. A server that does not answer costs each frame no
    // more than the pace, and the request's own timeout still ends it.
    // The clock and the pause go through Outside, so a replay polls as often and never waits.
    const double until = Outside::Seconds() + paceMs_ / 1000.0;
    // The set empties only as callbacks run during this polling, so the loop ends early once the
    // last answer lands. A pace of 8 ms allows about 16 rounds.
    while (!inFlight_->empty() && Outside::Seconds() < until) {
        Outside::Sleep(std::chrono::microseconds(500));
        http_->Poll();
    }
}

void HttpAdFillSource::CancelAll() {
    for (HttpClient::RequestId id : *inFlight_) http_->Cancel(id);
    inFlight_->clear();
}

AdFillSource::Fill HttpAdFillSource::ParseFill(const HttpResponse& r) {
    // A 204 has no body, so it must be caught before the parse, which would find it unreadable.
    if (r.status == 204) return AdError{204, "No fill", ""};
    if (!r.ok()) return NetworkError(r);
    // With exceptions off, broken JSON becomes a discarded value, which is_object rejects.
    const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (!j.is_object() || (j.contains("precision") && !FitsInt(j["precision"])))
        return AdError{-1002, "Unreadable fill", r.body.substr(0, 200)};
    AdFill f;
    try {
        f.title = j.value("title", f.title);
        f.color = ParseColour(j.value("colour", std::string()), f.color);
        // Clamped before it is narrowed to float: 500 becomes 120 seconds and -3 becomes 0.
        const double duration = j.value("duration", static_cast<double>(f.seconds));
        f.seconds =
            std::isfinite(duration) ? static_cast<float>(std::clamp(duration, 0.0, 120.0)) : f.seconds;
        // Whole currency units become micros: 0.0125 gives 12500. The cap of 1e6 units keeps the
        // product at 1e12, well inside int64_t.
        const double revenue = j.value("revenue", 0.0);
        f.value.valueMicros = std::isfinite(revenue) && revenue > 0
                                  ? static_cast<int64_t>(std::llround(std::min(revenue, 1e6) * 1e6))
                                  : 0;
        f.value.currencyCode = j.value("currency", std::string("USD"));
        f.value.precision = j.value("precision", 1);
        f.networkName = j.value("network", std::string("sandbox"));
        f.reward.type = j.value("rewardType", std::string("Reward"));
        f.reward.amount = j.value("rewardAmount", 1.0);
    } catch (const nlohmann::json::exception&) {
        return AdError{-1002, "Unreadable fill", r.body.substr(0, 200)};
    }
    if (f.title.size() > 80) f.title.resize(80);
    return f;
}

}  // namespace ls
