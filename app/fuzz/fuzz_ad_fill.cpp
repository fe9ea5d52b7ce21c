// What the ad server answers to a fill request. The first byte picks the status; the rest is the body.
// An answer is a fill the ad screens can show (a countdown of 0 to 120 s, a title of at most 80 bytes,
// a colour, a value of 0 or more) or a load error, never anything in between.
#include <cmath>
#include <iterator>
#include <variant>

#include "FuzzSupport.h"
#include "platform/ads/http/HttpAdFillSource.h"

namespace {
const long kStatuses[] = {200, 201, 204, 299, 0, 301, 400, 404, 500, 503};

bool Unit(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ls::HttpResponse r;
    r.status = kStatuses[data[0] % std::size(kStatuses)];
    r.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ls::AdFillSource::Fill fill = ls::HttpAdFillSource::ParseFill(r);
    if (const auto* f = std::get_if<ls::AdFill>(&fill)) {
        if (!r.ok()) ls::fuzz::Violated("a fill from a failed answer");
        if (!(f->seconds >= 0.0f && f->seconds <= 120.0f))
            ls::fuzz::Violated("a countdown outside 0 to 120 s");
        if (f->title.size() > 80) ls::fuzz::Violated("a title over 80 bytes");
        if (!Unit(f->color.r) || !Unit(f->color.g) || !Unit(f->color.b) || !Unit(f->color.a))
            ls::fuzz::Violated("a colour outside 0 to 1");
        if (f->value.valueMicros < 0) ls::fuzz::Violated("a negative value");
    } else if (r.ok() && r.status != 204 && std::get<ls::AdError>(fill).code == 0) {
        ls::fuzz::Violated("an error without a code");
    }
    return 0;
}
