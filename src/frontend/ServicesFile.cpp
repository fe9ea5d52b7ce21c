/*
 * Turns the services JSON into a ServicesConfig, checking every value as it is read. Both entry
 * points open a JsonReader and hand it to Read, which goes through the sections in order. Small
 * helpers each validate one value and call Fail on the reader that holds it, so the error names
 * the right field. Done ends each object after its fields have been read, so a new field has to be
 * read before that call.
 */
#include "frontend/ServicesFile.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstring>

#include "mission/content/JsonReader.h"
#include "platform/app/Application.h"
#include "platform/net/HttpClient.h"

namespace ls {

namespace {

constexpr size_t kMaxText = 2048;
constexpr size_t kEcho = 60;

// Makes a value fit for a one-line message: 75 characters become the first 60 plus "...", in
// quotes, and control characters such as line breaks turn into '?'.
std::string Cut(const std::string& s) {
    std::string out = s.size() > kEcho ? s.substr(0, kEcho) + "..." : s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return "\"" + out + "\"";
}

// The limit counts bytes and is inclusive: 2048 pass, 2049 fail.
std::string Text(JsonReader r) {
    const std::string s = r.String();
    if (s.size() > kMaxText) r.Fail("longer than " + std::to_string(kMaxText) + " characters");
    return s;
}

// An address the game connects to by itself; "" means none.
std::string Address(JsonReader r, bool optional) {
    const std::string s = Text(r);
    if (s.empty() && optional) return s;
    if (!HttpClient::IsAllowedUrl(s)) r.Fail("not an http or https address: " + Cut(s));
    return s;
}

// With hexOnly set, extra is ignored; otherwise it lists the characters allowed besides letters
// and digits.
bool Only(const std::string& s, const char* extra, bool hexOnly) {
    for (char c : s) {
        // The casts matter: passing a negative char to isxdigit or isalnum is undefined behaviour.
        const bool ok = hexOnly ? std::isxdigit(static_cast<unsigned char>(c))
                                : std::isalnum(static_cast<unsigned char>(c)) || std::strchr(extra, c);
        // strchr also finds the terminating zero of extra, so without this test an embedded zero
        // byte would pass as an allowed character.
        if (!ok || c == '\0') return false;
    }
    return true;
}

// Keys and unit identifiers: the message says what form is wanted, never what was found.
std::string Secret(JsonReader r, const char* form, size_t exact, bool hexOnly, const char* extra) {
    const std::string s = r.String();
    // An exact of 0 means any length from 1 to 128; otherwise the length must match, so 16 rejects
    // both 15 and 17.
    const bool sized = exact ? s.size() == exact : !s.empty() && s.size() <= 128;
    if (!sized || !Only(s, extra, hexOnly)) r.Fail(std::string("must be ") + form);
    return s;
}

std::string PrimaryUnit(JsonReader r) {
    return Secret(r, "a unit identifier of 1 to 128 letters, digits, '-', '_', '/' or '~'", 0, false, "-_/~");
}

long Millis(JsonReader r, int lo, int hi) {
    return r.IntIn(lo, hi);
}

ServicesConfig Read(JsonReader root) {
    ServicesConfig c;
    {
        JsonReader a = root.Get("analytics");
        for (const char* service : {"event", "progression", "attribution", "app"}) {
            auto field = a.Find(service);
            // A missing field and an empty one both end up as "", so all four names have an entry
            // afterwards.
            c.analytics[service] = field ? Address(*field, true) : std::string();
        }
        a.Done();
    }
    c.remoteConfig = Address(root.Get("remoteConfig"), false);
    c.progressionRemoteConfig = Address(root.Get("progressionRemoteConfig"), false);
    c.adServer = Address(root.Get("adServer"), false);
    {
        JsonReader m = root.Get("mediation");
        c.mediation.sdkKey = Secret(m.Get("sdkKey"), "86 letters, digits, '-' or '_'", 86, false, "-_");
        const char* hex = "16 hexadecimal digits";
        c.mediation.interstitial = Secret(m.Get("interstitial"), hex, 16, true, "");
        c.mediation.rewarded = Secret(m.Get("rewarded"), hex, 16, true, "");
        c.mediation.rewardedInterstitial = Secret(m.Get("rewardedInterstitial"), hex, 16, true, "");
        c.mediation.banner = Secret(m.Get("banner"), hex, 16, true, "");
        c.mediation.mrec = Secret(m.Get("mrec"), hex, 16, true, "");
        m.Done();
    }
    {
        JsonReader p = root.Get("primary");
        // Position gives the tier: index 0 is high, 1 medium and 2 low. The size is checked before
        // any element is read, so a short list fails with this message.
        auto tiers = [&](const char* kind, std::array<std::string, 3>& out) {
            JsonReader list = p.Get(kind);
            if (!list.IsArray() || list.Size() != 3)
                list.Fail("must be 3 unit identifiers: high, medium, low");
            for (size_t i = 0; i < 3; ++i) out[i] = PrimaryUnit(list.At(i));
        };
        tiers("banner", c.primary.banner);
        tiers("squareBanner", c.primary.squareBanner);
        tiers("interstitial", c.primary.interstitial);
        tiers("rewarded", c.primary.rewarded);
        c.primary.appOpen = PrimaryUnit(p.Get("appOpen"));
        p.Done();
        JsonReader t = root.Get("primaryTest");
        c.primaryTest.banner = PrimaryUnit(t.Get("banner"));
        c.primaryTest.interstitial = PrimaryUnit(t.Get("interstitial"));
        c.primaryTest.rewarded = PrimaryUnit(t.Get("rewarded"));
        c.primaryTest.appOpen = PrimaryUnit(t.Get("appOpen"));
        t.Done();
    }
    {
        JsonReader target = root.Get("connectionCheck");
        c.connectionCheck = Text(target);
        in_addr addr{};
        // inet_pton returns 1 only for a dotted IPv4 address, so a host name is rejected. The
        // parsed addr is not used further; the text is what is kept.
        if (inet_pton(AF_INET, c.connectionCheck.c_str(), &addr) != 1)
            target.Fail("not an IPv4 address: " + Cut(c.connectionCheck));
    }
    {
        JsonReader l = root.Get("links");
        // Links are checked by the rule for what the application can open, not by the HttpClient
        // rule that Address applies.
        auto link = [&](const char* name) {
            JsonReader f = l.Get(name);
            const std::string s = Text(f);
            if (!Application::IsOpenableUrl(s)) f.Fail("not an http or https address: " + Cut(s));
            return s;
        };
        c.links.rateUs = link("rateUs");
        c.links.moreGames = link("moreGames");
        c.links.privacyPolicy = link("privacyPolicy");
        l.Done();
    }
    // Both this section and each field in it are optional; whatever is absent keeps the default
    // from ServicesConfig.
    if (auto t = root.Find("timeouts")) {
        if (auto v = t->Find("connectMs")) c.connectTimeoutMs = Millis(*v, 1, 60000);
        if (auto v = t->Find("totalMs")) c.totalTimeoutMs = Millis(*v, 1, 600000);
        if (auto v = t->Find("adStartupStepMs")) c.adStartupStepMs = Millis(*v, 1, 600000);
        t->Done();
    }
    if (auto u = root.Find("upload")) {
        if (auto v = u->Find("backoffStartMs")) c.backoffStartMs = Millis(*v, 1, 300000);
        if (auto v = u->Find("backoffMaxMs")) c.backoffMaxMs = Millis(*v, 1, 300000);
        // Compared after both reads, so a file that gives only one of the two is checked against
        // the other's default. Equal values pass; a start of 2000 with a maximum of 1000 fails.
        if (c.backoffMaxMs < c.backoffStartMs) u->Get("backoffMaxMs").Fail("is below backoffStartMs");
        u->Done();
    }
    root.Done();
    return c;
}

}  // namespace

ServicesConfig LoadServicesFile(const std::filesystem::path& file, const std::string& displayName) {
    return Read(JsonReader::Open(file, displayName));
}

ServicesConfig ParseServicesText(const std::string& text, const std::string& displayName) {
    return Read(JsonReader::FromText(text, displayName));
}

}  // namespace ls
