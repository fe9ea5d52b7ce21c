/*
 * Writes and reads the line format of a recording, one JSON object to a line. Parse goes through
 * the lines in order, tells them apart by the key they hold, and checks types and ranges before it
 * keeps a value. HeaderLine, FrameLine, ReadLine and EndLine make the lines it expects. Network
 * answers turn into a read's value in AnswersValue and come back through AnswersFrom, which also
 * serves as the check on such a read while parsing.
 */
#include "platform/replay/Recording.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace ls {

using nlohmann::json;

namespace {
// The header's first mark: this key holds the format version as its value.
constexpr const char* kMagic = "longshot-recording";
constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gathers bytes in acc and gives out six bits at a time from the top. Old bits shifted out of acc
// do no harm, as only the lowest `bits` of them are still wanted. The one byte 'M' (77, 01001101)
// gives 010011 = 'T', then the left-over 01 filled up to 010000 = 'Q', then padding: "TQ==".
std::string ToBase64(const std::string& bytes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) out.push_back(kBase64[(acc >> (bits -= 6)) & 63]);
    }
    // Two or four bits can be left over; they are moved up to fill a whole digit with zeros below.
    if (bits > 0) out.push_back(kBase64[(acc << (6 - bits)) & 63]);
    while (out.size() % 4) out.push_back('=');
    return out;
}

// The way back from ToBase64. The length must be a multiple of four, and '=' may stand only at the
// end and at most twice. On false, `out` may hold the bytes decoded so far.
bool FromBase64(const std::string& text, std::string& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    size_t pad = 0;
    if (text.size() % 4) return false;
    for (char c : text) {
        if (c == '=') {
            ++pad;
            continue;
        }
        if (pad) return false;
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the closing zero of kBase64, so a zero character would pass as digit
        // 64 without the second test.
        if (!at || c == 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(at - kBase64);
        bits += 6;
        // A byte goes out as soon as eight bits are there. "TQ==" brings 12 bits: one byte, 77,
        // and four filler bits that are dropped.
        if (bits >= 8) out.push_back(static_cast<char>((acc >> (bits -= 8)) & 0xff));
    }
    return pad <= 2;
}

// Checks on the fields of one line, with the place for the error message. It refers to the source
// name without copying it, so that string must outlive the reader.
struct LineReader {
    const std::string& source;
    int line = 0;
    // Does not return, which is why the checks below can go on to use a value right after the test
    // that calls it.
    [[noreturn]] void Fail(const std::string& code, const std::string& what) const {
        throw RecordingError(code, source + ":" + std::to_string(line) + ": " + what);
    }
    const json& Field(const json& j, const char* key) const {
        auto it = j.find(key);
        if (it == j.end()) Fail("bad-line", std::string("no '") + key + "'");
        return *it;
    }
    // Both bounds are included. A fraction passes, so where one must be refused the caller
    // compares the converted value with the JSON again.
    double Number(const json& j, const char* key, double lo, double hi) const {
        const json& v = Field(j, key);
        if (!v.is_number()) Fail("bad-line", std::string("'") + key + "' is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail("bad-line",
                 std::string("'") + key + "' is outside " + std::to_string(lo) + " to " + std::to_string(hi));
        return d;
    }
    std::string Text(const json& v, const char* what, size_t max) const {
        if (!v.is_string()) Fail("bad-line", std::string(what) + " is not text");
        std::string s = v.get<std::string>();
        // The length is counted in bytes, not characters.
        if (s.size() > max) Fail("too-large", std::string(what) + " is longer than " + std::to_string(max));
        return s;
    }
    // A missing key is an empty list, because FrameLine and EndLine leave the key out when there
    // are no inputs.
    std::vector<std::pair<std::string, std::string>> Inputs(const json& j, const char* key = "c") const {
        std::vector<std::pair<std::string, std::string>> out;
        auto it = j.find(key);
        if (it == j.end()) return out;
        if (!it->is_array()) Fail("bad-line", std::string("'") + key + "' is not a list of inputs");
        for (const json& p : *it) {
            if (!p.is_array() || p.size() != 2) Fail("bad-line", "an input is not [kind, argument]");
            out.emplace_back(Text(p[0], "an input's kind", Recording::kMaxName),
                             Text(p[1], "an input's argument", Recording::kMaxName));
        }
        return out;
    }
};

// Why a read's value cannot be what its channel gives, or empty when it can.
std::string CheckRead(const std::string& channel, const json& v) {
    if (channel == Outside::kClock)
        return v.is_number() && std::isfinite(v.get<double>()) ? "" : "a clock read that is not a number";
    if (channel == Outside::kRoute)
        return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 2
                   ? ""
                   : "a route that is not 0, 1 or 2";
    // Null is a valid value here, unlike for the clock and the route.
    if (channel == Outside::kBackend)
        return v.is_null() || (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 7)
                   ? ""
                   : "a backend check that is not a status from 0 to 7";
    if (channel == Outside::kPing) {
        if (v.is_null()) return "";
        // Exactly two keys, so a ping with anything more in it is refused. The time may be as low
        // as -1.
        const bool ok = v.is_object() && v.size() == 2 && v.contains("ms") && v["ms"].is_number_integer() &&
                        v["ms"].get<long long>() >= -1 && v["ms"].get<long long>() <= 10'000'000 &&
                        v.contains("failed") && v["failed"].is_boolean();
        return ok ? "" : "a ping that is not {\"ms\", \"failed\"}";
    }
    if (channel == Outside::kNet) {
        // The answers are decoded only to see that they can be; the list is thrown away and the
        // read keeps its JSON value.
        std::vector<Recording::Answer> answers;
        return v.is_null() || Recording::AnswersFrom(v, answers) ? "" : "network answers that cannot be read";
    }
    // The name comes from the file and may be up to kMaxName bytes long, so the message shows only
    // its start.
    return "a read of the unknown channel '" + channel.substr(0, 64) + "'";
}

// Only "dt" is required. FrameLine leaves out empty tables, empty lists and an edge of 0, and the
// defaults of Frame stand for them here.
Recording::Frame ParseFrame(const json& j, const LineReader& r) {
    Recording::Frame f;
    f.dt = r.Number(j, "dt", 0.0, 10.0);
    if (auto it = j.find("a"); it != j.end()) {
        if (!it->is_object()) r.Fail("bad-line", "'a' is not a table of axes");
        for (auto& [name, v] : it->items()) {
            if (name.size() > Recording::kMaxName) r.Fail("too-large", "an axis name is too long");
            // Tested as a double, before the narrowing to float.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e6)
                r.Fail("bad-line", "axis '" + name + "' is not a number within a million");
            f.axes[name] = v.get<float>();
        }
    }
    if (auto it = j.find("b"); it != j.end()) {
        if (!it->is_object()) r.Fail("bad-line", "'b' is not a table of buttons");
        for (auto& [name, v] : it->items()) {
            if (name.size() > Recording::kMaxName) r.Fail("too-large", "a button name is too long");
            if (!v.is_array() || v.size() != 2 || !v[0].is_boolean() || !v[1].is_boolean())
                r.Fail("bad-line", "button '" + name + "' is not [held, pressed]");
            f.buttons[name] = {v[0].get<bool>(), v[1].get<bool>()};
        }
    }
    if (j.contains("e")) f.edge = static_cast<int>(r.Number(j, "e", 0, 2));
    // Number lets 1.5 through and the cast makes it 1; comparing with the JSON value catches that,
    // while 2.0 equals 2 and passes.
    if (j.contains("e") && j["e"] != f.edge) r.Fail("bad-line", "'e' is not 0, 1 or 2");
    f.inputs = r.Inputs(j);
    f.late = r.Inputs(j, "w");
    return f;
}
}  // namespace

// The header must come first and nothing but blank lines may follow the end line; between them
// frames and reads may mix. A missing end line is no fault, so a run that was cut short can still
// be read if its last line is whole and no read lies past its last frame.
Recording Recording::Parse(std::istream& in, const std::string& source) {
    Recording rec;
    LineReader r{source};
    std::string text;
    bool header = false, ended = false;
    while (true) {
        // Bounded reads: one line never takes more than kMaxLine.
        text.clear();
        char c = 0;
        // Tells the end of the file from an empty line: both leave text empty, but an empty line
        // has at least its newline. A last line without a newline still counts.
        bool any = false;
        while (in.get(c)) {
            any = true;
            if (c == '\n') break;
            if (text.size() >= kMaxLine) {
                // The count normally goes up after a line is read whole, so it is raised here for
                // the message to name the right line.
                ++r.line;
                r.Fail("too-large", "a line is longer than " + std::to_string(kMaxLine) + " bytes");
            }
            text.push_back(c);
        }
        if (!any) break;
        ++r.line;
        // Blank lines are skipped but counted, also those of a file with CRLF ends. A '\r' after
        // JSON is plain white space to the parser.
        if (text.empty() || text == "\r") continue;
        if (ended) r.Fail("bad-line", "a line after the end line");
        // Without exceptions: broken text comes back as a discarded value, so it can be reported
        // as a RecordingError with its line.
        json j = json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            // Before a header the file is taken to be something else altogether, hence a different
            // code from a damaged line.
            if (!header) r.Fail("not-a-recording", "the first line is not a recording header");
            r.Fail("bad-line", "not a JSON object");
        }
        if (!header) {
            auto magic = j.find(kMagic);
            if (magic == j.end()) r.Fail("not-a-recording", "the first line is not a recording header");
            if (!magic->is_number_integer() || magic->get<long long>() != kVersion)
                r.Fail("unsupported-version",
                       "version " + magic->dump() + ", this game reads version " + std::to_string(kVersion));
            // The value goes through a double, which holds whole numbers exactly up to 2^53, about
            // 9.007e15. The limit stays just below that, so no whole seed is rounded.
            rec.seed = static_cast<uint64_t>(r.Number(j, "seed", 0, 9.0e15));
            rec.contentDigest = r.Text(r.Field(j, "content"), "'content'", 64);
            rec.servicesDigest = r.Text(r.Field(j, "services"), "'services'", 64);
            const json& off = r.Field(j, "offline");
            if (!off.is_boolean()) r.Fail("bad-line", "'offline' is not true or false");
            rec.offline = off.get<bool>();
            // This key and "outbox", "headless", "play", "dpi" and "settings" may be missing; the
            // member's default then stays.
            if (auto it = j.find("online"); it != j.end()) {
                if (!it->is_boolean()) r.Fail("bad-line", "'online' is not true or false");
                rec.online = it->get<bool>();
            }
            if (auto it = j.find("outbox"); it != j.end()) {
                if (!it->is_object()) r.Fail("bad-line", "'outbox' is not a table");
                if (it->size() > 64) r.Fail("too-large", "more than 64 analytics services in 'outbox'");
                for (auto& [service, v] : it->items()) {
                    if (service.size() > kMaxName) r.Fail("too-large", "a service's name is too long");
                    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1'000'000)
                        r.Fail("bad-line", "outbox '" + service + "' is not a count from 0 to a million");
                    rec.outbox[service] = v.get<int64_t>();
                }
            }
            if (auto it = j.find("headless"); it != j.end()) {
                if (!it->is_boolean()) r.Fail("bad-line", "'headless' is not true or false");
                rec.headless = it->get<bool>();
            }
            if (auto it = j.find("play"); it != j.end()) {
                if (!it->is_boolean()) r.Fail("bad-line", "'play' is not true or false");
                rec.play = it->get<bool>();
            }
            rec.width = static_cast<int>(r.Number(j, "width", 1, 16384));
            rec.height = static_cast<int>(r.Number(j, "height", 1, 16384));
            if (j.contains("dpi")) rec.dpi = static_cast<float>(r.Number(j, "dpi", 1, 10000));
            if (auto it = j.find("settings"); it != j.end()) {
                if (!it->is_object()) r.Fail("bad-line", "'settings' is not a table");
                if (it->size() > kMaxSettings)
                    r.Fail("too-large", "more than " + std::to_string(kMaxSettings) + " settings");
                for (auto& [key, v] : it->items()) {
                    if (key.size() > kMaxName) r.Fail("too-large", "a setting's key is too long");
                    Setting st;
                    // The shape decides the type: 5 is an int setting, [5] a float one, and a bare
                    // 5.5 is refused. The range is tested before the value is cut to an int.
                    if (v.is_number_integer() && v.get<long long>() >= INT32_MIN &&
                        v.get<long long>() <= INT32_MAX) {
                        st.intValue = v.get<int>();
                    } else if (v.is_array() && v.size() == 1 && v[0].is_number() &&
                               std::isfinite(v[0].get<double>()) && std::fabs(v[0].get<double>()) <= 3.4e38) {
                        // The limit of 3.4e38 lies just under the largest float, about 3.4028e38,
                        // so the conversion below stays in range.
                        st.isFloat = true;
                        st.floatValue = v[0].get<float>();
                    } else {
                        r.Fail("bad-line", "setting '" + key + "' is neither a whole number nor [a number]");
                    }
                    rec.settings[key] = st;
                }
            }
            header = true;
        } else if (j.contains("f")) {
            const double n = r.Number(j, "f", 1, static_cast<double>(kMaxFrames));
            // Frames must follow one another without a gap or repeat: after three frames only "f"
            // 4 is accepted. That lets frames be found by position, frame n at n - 1, and together
            // with the bound on "f" it limits how many there are.
            if (n != static_cast<double>(rec.frames.size() + 1))
                r.Fail("bad-line", "frame " + j["f"].dump() + " where frame " +
                                       std::to_string(rec.frames.size() + 1) + " was due");
            rec.frames.push_back(ParseFrame(j, r));
        } else if (j.contains("x")) {
            if (rec.reads.size() >= kMaxReads)
                r.Fail("too-large", "more than " + std::to_string(kMaxReads) + " reads");
            Outside::Key key;
            key.channel = r.Text(j["x"], "'x'", kMaxName);
            // Frame 0 is allowed for a read, though frame lines start at 1.
            key.frame = static_cast<int64_t>(r.Number(j, "at", 0, static_cast<double>(kMaxFrames)));
            key.index = static_cast<int>(r.Number(j, "i", 0, 1e6));
            // The casts cut off fractions, so "at" 2.5 became 2 and no longer equals its JSON
            // value.
            if (j["at"] != key.frame || j["i"] != key.index)
                r.Fail("bad-line", "'at' and 'i' are whole numbers");
            // A read without "v" gets a default value, which then has to pass the same check as a
            // written one.
            Outside::Value v = j.contains("v") ? j["v"] : Outside::Value();
            if (const std::string why = CheckRead(key.channel, v); !why.empty()) r.Fail("bad-line", why);
            // Channel, frame and index together name a read, so a second one with the same three
            // is refused. The message takes them from j, as key may have been moved from by then.
            if (!rec.reads.emplace(std::move(key), std::move(v)).second)
                r.Fail("bad-line", "read " + j["i"].dump() + " of '" + j["x"].get<std::string>() +
                                       "' at frame " + j["at"].dump() + " is there twice");
        } else if (j.contains("end")) {
            const double n = r.Number(j, "end", 0, static_cast<double>(kMaxFrames));
            // A count that differs means frame lines are missing or added.
            if (n != static_cast<double>(rec.frames.size()))
                r.Fail("bad-line", "the end line counts " + j["end"].dump() + " frames, the file has " +
                                       std::to_string(rec.frames.size()));
            rec.finalInputs = r.Inputs(j);
            ended = true;
        } else {
            r.Fail("bad-line", "a line that is no frame, answer or end");
        }
    }
    if (!header) r.Fail("not-a-recording", "no recording header");
    // Done last because a read may stand before its frame's line, as Recorder writes it, so the
    // number of frames is known only now. It relies on the reads being ordered with the highest
    // frame at the end. With three frames, a read at frame 4 is refused.
    if (!rec.reads.empty() && rec.reads.rbegin()->first.frame > static_cast<int64_t>(rec.frames.size()))
        throw RecordingError("bad-line", source + ": a read at frame " +
                                             std::to_string(rec.reads.rbegin()->first.frame) +
                                             " after the last frame");
    return rec;
}

Recording Recording::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw RecordingError("unreadable", file + ": cannot be read");
    return Parse(in, file);
}

std::string Recording::Channel(const HttpRequest& request) {
    const std::string& url = request.url;
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t path = url.find('/', start);
    return request.method + " " + (path == std::string::npos ? "/" : url.substr(path));
}

// Writes all the keys, even those Parse can do without, so a replay does not hang on the defaults
// of the day.
std::string Recording::HeaderLine() const {
    json j;
    j[kMagic] = kVersion;
    j["seed"] = seed;
    j["content"] = contentDigest;
    j["services"] = servicesDigest;
    j["offline"] = offline;
    j["online"] = online;
    j["outbox"] = outbox;
    j["play"] = play;
    j["headless"] = headless;
    j["width"] = width;
    j["height"] = height;
    j["dpi"] = dpi;
    // Floats go in a list of one, so a float that happens to be whole stays a float.
    json st = json::object();
    // An int 5 is written as 5 and a float 5 as [5.0], the two shapes Parse tells apart.
    for (auto& [key, v] : settings) st[key] = v.isFloat ? json::array({v.floatValue}) : json(v.intValue);
    j["settings"] = std::move(st);
    // The indent of -1 keeps the object on one line, as the format needs; newlines inside strings
    // are escaped. Bytes that are not UTF-8 are replaced instead of making dump throw, so such a
    // name does not stop the recording.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Recording::FrameLine(int64_t number, const Frame& f) {
    json j;
    j["f"] = number;
    j["dt"] = f.dt;
    if (!f.axes.empty()) j["a"] = f.axes;
    if (!f.buttons.empty()) {
        json b = json::object();
        // Two booleans in braces become a JSON list, [held, pressed], the form ParseFrame asks
        // for.
        for (auto& [name, s] : f.buttons) b[name] = {s.first, s.second};
        j["b"] = std::move(b);
    }
    if (f.edge != 0) j["e"] = f.edge;
    // A vector of pairs turns into a list of two-element lists, which is what Inputs reads back.
    if (!f.inputs.empty()) j["c"] = f.inputs;
    if (!f.late.empty()) j["w"] = f.late;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A null value is written out as "v": null, so the read itself is still on record.
std::string Recording::ReadLine(const Outside::Key& key, const Outside::Value& value) {
    json j;
    j["x"] = key.channel;
    j["at"] = key.frame;
    j["i"] = key.index;
    j["v"] = value;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Turns one poll's answers into a list, in the order given. Empty bodies and errors are left out
// and come back as empty strings.
Outside::Value Recording::AnswersValue(const std::vector<Answer>& answers) {
    json list = json::array();
    for (const Answer& a : answers) {
        json j;
        j["r"] = a.channel;
        j["h"] = a.request;
        j["s"] = a.response.status;
        if (!a.response.body.empty()) {
            // Bodies that are not UTF-8 (images) keep their bytes as base64.
            try {
                (void)json(a.response.body).dump();
                // Reached only when the trial dump did not throw, as it does by default on text
                // that is not UTF-8. Without the trial, ReadLine would replace such bytes later
                // and the replay would get a different body.
                j["body"] = a.response.body;
            } catch (const json::type_error&) {
                j["body64"] = ToBase64(a.response.body);
            }
        }
        if (!a.response.error.empty()) j["err"] = a.response.error;
        list.push_back(std::move(j));
    }
    return list;
}

// Stops at the first answer that does not fit. The ones before it are then still in `answers`, so
// a caller must not use the list after false.
bool Recording::AnswersFrom(const Outside::Value& value, std::vector<Answer>& answers) {
    answers.clear();
    if (!value.is_array()) return false;
    for (const json& j : value) {
        if (!j.is_object()) return false;
        Answer a;
        const auto r = j.find("r"), h = j.find("h"), st = j.find("s");
        if (r == j.end() || !r->is_string() || r->get_ref<const std::string&>().size() > kMaxName)
            return false;
        // Requests are numbered from 1, so 0 is refused along with negative numbers and fractions.
        if (h == j.end() || !h->is_number_unsigned() || h->get<uint64_t>() == 0) return false;
        if (st == j.end() || !st->is_number_integer() || st->get<long long>() < 0 ||
            st->get<long long>() > 999)
            return false;
        a.channel = r->get<std::string>();
        a.request = h->get<uint64_t>();
        a.response.status = st->get<long>();
        if (auto b = j.find("body"); b != j.end()) {
            if (!b->is_string()) return false;
            a.response.body = b->get<std::string>();
        }
        // Read after "body", and FromBase64 clears its output first, so "body64" wins if both are
        // there.
        if (auto b = j.find("body64"); b != j.end())
            if (!b->is_string() || !FromBase64(b->get<std::string>(), a.response.body)) return false;
        if (auto e = j.find("err"); e != j.end()) {
            if (!e->is_string() || e->get_ref<const std::string&>().size() > kMaxName) return false;
            a.response.error = e->get<std::string>();
        }
        answers.push_back(std::move(a));
    }
    return true;
}

// The count must equal the number of frame lines before it, or Parse refuses the file. The inputs
// come back as finalInputs.
std::string Recording::EndLine(int64_t frames,
                               const std::vector<std::pair<std::string, std::string>>& inputs) {
    json j;
    j["end"] = frames;
    if (!inputs.empty()) j["c"] = inputs;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace ls
