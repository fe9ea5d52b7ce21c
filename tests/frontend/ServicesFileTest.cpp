/*
 * Checks how the services configuration is read: the shipped file has to load with its endpoints
 * on the local machine, and broken variants have to be refused with an exact message. The variants
 * are made by changing one field of the shipped JSON in memory, so each refusal comes from that
 * field. The last test hands a bad file to the real binary and checks its exit status and error
 * output.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "frontend/ServicesFile.h"
#include "support/Process.h"

namespace {

using json = nlohmann::json;

// Parses the file anew on each call, so a caller may change its copy freely.
json Shipped() {
    return json::parse(std::ifstream(std::string(LONGSHOT_CONTENT_DIR) + "/services.json"));
}

// A match at position 0 only, so a local address further along in a URL does not count. The slash
// or colon that ends each prefix keeps out a longer host name that merely begins the same way.
bool Loopback(const std::string& url) {
    for (const char* prefix : {"http://sandbox/", "http://127.0.0.1:", "http://127.0.0.1/"})
        if (url.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(ServicesFile, ShippedFileReachesOnlyTheSandbox) {
    const ls::ServicesConfig c =
        ls::LoadServicesFile(std::string(LONGSHOT_CONTENT_DIR) + "/services.json", "services.json");
    ASSERT_EQ(c.analytics.size(), 4u);
    for (const auto& [service, url] : c.analytics) EXPECT_TRUE(Loopback(url)) << service << ": " << url;
    for (const std::string& url : {c.remoteConfig, c.progressionRemoteConfig, c.adServer})
        EXPECT_TRUE(Loopback(url)) << url;
    EXPECT_EQ(c.connectionCheck, "127.0.0.1");
    EXPECT_TRUE(c.UsesSandbox());
    EXPECT_EQ(c.mediation.sdkKey.size(), 86u);
    for (const std::string& unit : c.primary.interstitial) EXPECT_FALSE(unit.empty());

    // Resolving changes the object in place, so it is done on a copy and the original stays as the
    // yardstick for the links.
    ls::ServicesConfig resolved = c;
    resolved.ResolveSandbox(4567);
    EXPECT_EQ(resolved.analytics.at("event"), "http://127.0.0.1:4567/analytics/event");
    EXPECT_EQ(resolved.adServer, "http://127.0.0.1:4567/ads");
    EXPECT_FALSE(resolved.UsesSandbox());
    // The links a player opens are not touched.
    EXPECT_EQ(resolved.links.rateUs, c.links.rateUs);
}

TEST(ServicesFile, BadFilesNameTheFieldAndNeverEchoASecret) {
    const std::string key = Shipped()["mediation"]["sdkKey"];
    // The change edits a valid document in place. The expected text is the whole message, compared
    // for equality, so rewording an error in the parser means changing it here too.
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* expect;
    };
    const Case cases[] = {
        {"wrong type", [](json& j) { j["remoteConfig"] = 5; },
         "f.json: remoteConfig: expected a string, found a number"},
        {"unknown field", [](json& j) { j["analytics"]["evnt"] = ""; },
         "f.json: analytics: unknown field \"evnt\""},
        {"missing", [](json& j) { j.erase("adServer"); }, "f.json: missing field \"adServer\""},
        {"not http", [](json& j) { j["adServer"] = "file:///etc/passwd"; },
         "f.json: adServer: not an http or https address: \"file:///etc/passwd\""},
        {"huge value", [](json& j) { j["analytics"]["app"] = "http://127.0.0.1/" + std::string(5000, 'a'); },
         "f.json: analytics.app: longer than 2048 characters"},
        {"long bad value is cut",
         [](json& j) { j["links"]["rateUs"] = "javascript:" + std::string(500, 'x'); },
         "f.json: links.rateUs: not an http or https address: "
         "\"javascript:xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
        {"short key",
         [](json& j) { j["mediation"]["sdkKey"] = j["mediation"]["sdkKey"].get<std::string>().substr(1); },
         "f.json: mediation.sdkKey: must be 86 letters, digits, '-' or '_'"},
        {"unit not hex", [](json& j) { j["mediation"]["banner"] = "zzzzzzzzzzzzzzzz"; },
         "f.json: mediation.banner: must be 16 hexadecimal digits"},
        {"two tiers", [](json& j) { j["primary"]["rewarded"].erase(2); },
         "f.json: primary.rewarded: must be 3 unit identifiers: high, medium, low"},
        {"ping target", [](json& j) { j["connectionCheck"] = "dns.example"; },
         "f.json: connectionCheck: not an IPv4 address: \"dns.example\""},
        {"timeout range", [](json& j) { j["timeouts"]["totalMs"] = 99999999; },
         "f.json: timeouts.totalMs: 99999999 is outside 1 to 600000"},
        {"back-off cap", [](json& j) { j["upload"]["backoffMaxMs"] = 900000; },
         "f.json: upload.backoffMaxMs: 900000 is outside 1 to 300000"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, or the faults of earlier cases would pile up and the
        // first one found would hide the one under test.
        json j = Shipped();
        c.change(j);
        try {
            ls::ParseServicesText(j.dump(), "f.json");
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ls::ContentError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what, c.expect) << c.name;
            // Looks for 40 characters from inside the key rather than the whole of it, so a
            // message quoting a trimmed key is caught too. The short key case drops only the first
            // character, and this stretch begins at the third.
            EXPECT_EQ(what.find(key.substr(2, 40)), std::string::npos) << c.name;
        }
    }
    // Text that breaks off is a syntax error, not a field error. It still has to arrive as a
    // ContentError and not as the JSON library's own exception.
    EXPECT_THROW(ls::ParseServicesText("{\"analytics\": ", "f.json"), ls::ContentError);
}

TEST(ServicesFile, RunnerStopsOnABadFileWithOneLine) {
    TempDir dir;
    json j = Shipped();
    // The file stays well-formed JSON, so the refusal has to come from the check of the field's
    // type.
    j["analytics"]["event"] = 12;
    std::ofstream(dir / "services.json") << j.dump();
    const ProcessResult r = RunProcess({LONGSHOT_BINARY, "--headless", "--frames", "5", "--data-dir",
                                        dir.path.string(), "--services", dir / "services.json"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("services.json: analytics.event: expected a string"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The option without its value is an error of the command line, with a status of its own, 2
    // against the 4 of a bad file.
    EXPECT_EQ(RunProcess({LONGSHOT_BINARY, "--headless", "--services"}).status, 2);
}

}  // namespace
