/*
 * Gives hand-made HTTP responses to HttpAdFillSource::ParseFill, with no server involved, and
 * checks which become a fill and which an error.
 */
#include <gtest/gtest.h>

#include <variant>

#include "platform/ads/http/HttpAdFillSource.h"

namespace ls {
namespace {

AdFillSource::Fill Answer(long status, const std::string& body) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    return HttpAdFillSource::ParseFill(r);
}

TEST(HttpAdFill, AFillCarriesWhatTheServerSent) {
    const auto fill = Answer(200, R"({"title": "T", "colour": "#ff0000", "duration": 15, "revenue": 0.025,
                                      "precision": 2})");
    ASSERT_TRUE(std::holds_alternative<AdFill>(fill));
    const AdFill& f = std::get<AdFill>(fill);
    EXPECT_EQ(f.title, "T");
    EXPECT_EQ(f.color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(f.seconds, 15.0f);
    // Revenue is turned into millionths: 0.025 * 1000000 = 25000.
    EXPECT_EQ(f.value.valueMicros, 25000);
    EXPECT_EQ(f.value.precision, 2);
    // With status 204 the status itself comes back as the error code.
    EXPECT_EQ(std::get<AdError>(Answer(204, "")).code, 204);
}

// Found by fuzzing: a precision that fits no int was converted anyway, which is undefined.
TEST(HttpAdFill, APrecisionThatFitsNoIntMakesTheFillUnreadable) {
    // 4294967297 is 2^32 + 1, which would pass as 1 if cut to 32 bits; the last is the largest
    // unsigned 64-bit number.
    for (const char* precision : {"1e102", "-1e300", "4294967297", "18446744073709551615"}) {
        const auto fill = Answer(200, std::string(R"({"title": "T", "precision": )") + precision + "}");
        ASSERT_TRUE(std::holds_alternative<AdError>(fill)) << precision;
        EXPECT_EQ(std::get<AdError>(fill).code, -1002) << precision;
    }
    // The largest 32-bit int is still accepted, and a fraction is cut, not rounded: 3.5 gives 3.
    EXPECT_EQ(std::get<AdFill>(Answer(200, R"({"precision": 2147483647})")).value.precision, 2147483647);
    EXPECT_EQ(std::get<AdFill>(Answer(200, R"({"precision": 3.5})")).value.precision, 3);
}

}  // namespace
}  // namespace ls
