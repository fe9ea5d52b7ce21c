/*
 * Parses JSON text into a tree and hands out typed, checked views of its values. Open passes the
 * file's bytes to FromText, which parses them through JsonDocumentBuilder and returns a reader for
 * the root; Get, Find, Members and At then step down to child readers. Readers of one document
 * share its tree through doc_, so a child stays usable after its parent is gone. Object readers
 * note requested keys in read_, and Done compares the fields with that list, so it has to come
 * after the last lookup, on the same reader.
 */
#include "mission/content/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "mission/content/JsonDocumentBuilder.h"
#include "platform/core/Echo.h"

namespace ls {

namespace {

// The default covers signed, unsigned and float values alike, so a message says "a number" for 3,
// -3 and 3.5.
const char* KindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// Line and column of a byte offset, for parse errors.
std::string Where(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// nlohmann's text, "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...;
// last read: '<token>'", without its prefix and with the token (which may be a whole file) cut short.
std::string ParserWords(const std::string& message) {
    std::string why = message;
    const size_t colon = why.find(": ", why.find("parse error"));
    if (colon != std::string::npos) why = why.substr(colon + 2);
    const std::string lastRead = "last read: '";
    const size_t token = why.rfind(lastRead);
    if (token == std::string::npos) return Echo::Text(why, Echo::kPathLimit);
    std::string read = why.substr(token + lastRead.size());
    // The closing quote comes off before the token is cut and is put back afterwards, so a
    // shortened token still ends in a quote.
    if (!read.empty() && read.back() == '\'') read.pop_back();
    return Echo::Text(why.substr(0, token), Echo::kPathLimit) + lastRead + Echo::Text(read) + "'";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

JsonReader JsonReader::Open(const std::filesystem::path& file, const std::string& displayName) {
    // Binary mode keeps line endings as stored, so the parser's byte offsets match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(displayName + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), displayName);
}

JsonReader JsonReader::FromText(const std::string& text, const std::string& displayName) {
    auto doc = std::make_shared<Doc>();
    doc->name = displayName;
    JsonDocumentBuilder builder(doc->root);
    // With a SAX handler a bad document makes sax_parse return false instead of throwing, and the
    // builder holds the details.
    if (!nlohmann::json::sax_parse(text, &builder)) {
        const JsonDocumentBuilder::Failure& f = builder.failure();
        if (f.id == 406)
            throw ContentError(displayName + ": " + (f.path.empty() ? "" : f.path + ": ") + "the number " +
                               Echo::Text(f.token) + " is too large to read");
        // The parser counts bytes from 1 and Where takes an offset from 0, so byte 5 becomes
        // offset 4; 0 stays 0 rather than wrapping round.
        throw ContentError(displayName + ": not valid JSON at " + Where(text, f.byte > 0 ? f.byte - 1 : 0) +
                           ": " + ParserWords(f.message));
    }
    // Taken before doc is moved from, since doc is null afterwards. The tree itself does not move,
    // so the pointer stays good.
    const nlohmann::json* root = &doc->root;
    return JsonReader(std::move(doc), root, "");
}

std::string JsonReader::Child(const std::string& key) const {
    return JsonDocumentBuilder::FieldPath(path_, key);
}

void JsonReader::Fail(const std::string& what) const {
    throw ContentError(doc_->name + ": " + (path_.empty() ? "" : path_ + ": ") + what);
}

void JsonReader::Expect(bool ok, const char* kind) const {
    if (!ok) Fail(std::string("expected ") + kind + ", found " + KindOf(*j_));
}

// Leaves read_ alone: a field that was tested here but never fetched is still unknown to Done.
bool JsonReader::Has(const std::string& key) const {
    Expect(j_->is_object(), "an object");
    auto it = j_->find(key);
    return it != j_->end() && !it->is_null();
}

JsonReader JsonReader::Get(const std::string& key) {
    Expect(j_->is_object(), "an object");
    read_.push_back(key);
    auto it = j_->find(key);
    if (it == j_->end() || it->is_null()) Fail("missing field " + Echo::Quoted(key));
    return JsonReader(doc_, &*it, Child(key));
}

std::optional<JsonReader> JsonReader::Find(const std::string& key) {
    Expect(j_->is_object(), "an object");
    // Noted before the lookup, so a field present as null counts as read and Done does not reject
    // it.
    read_.push_back(key);
    auto it = j_->find(key);
    if (it == j_->end() || it->is_null()) return std::nullopt;
    return JsonReader(doc_, &*it, Child(key));
}

// Marks all fields as read, so Done passes afterwards. Unlike Find, it also returns members whose
// value is null.
std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() {
    Expect(j_->is_object(), "an object");
    std::vector<std::pair<std::string, JsonReader>> out;
    for (auto it = j_->begin(); it != j_->end(); ++it) {
        read_.push_back(it.key());
        out.emplace_back(it.key(), JsonReader(doc_, &*it, Child(it.key())));
    }
    return out;
}

// Checks this object's own fields; a nested object has its own reader and needs its own Done.
void JsonReader::Done() const {
    Expect(j_->is_object(), "an object");
    for (auto it = j_->begin(); it != j_->end(); ++it)
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            Fail("unknown field " + Echo::Quoted(it.key()));
}

size_t JsonReader::Size() const {
    Expect(j_->is_array(), "an array");
    return j_->size();
}

JsonReader JsonReader::At(size_t i) const {
    Expect(j_->is_array(), "an array");
    if (i >= j_->size()) Fail("has no element " + std::to_string(i));
    return JsonReader(doc_, &(*j_)[i], JsonDocumentBuilder::IndexPath(path_, i));
}

std::vector<JsonReader> JsonReader::Items() const {
    std::vector<JsonReader> out;
    const size_t n = Size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(At(i));
    return out;
}

std::vector<JsonReader> JsonReader::NonEmptyItems() const {
    if (Size() == 0) Fail("must not be empty");
    return Items();
}

float JsonReader::Float() const {
    Expect(j_->is_number(), "a number");
    const double v = j_->get<double>();
    if (!std::isfinite(v)) Fail("must be a finite number");
    // Cast unchecked, 1e39 would become infinity and spread NaN through every position built from it.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::fabs(v) > kMax) {
        std::ostringstream s;
        s << v << " is outside the float range " << -kMax << " to " << kMax;
        Fail(s.str());
    }
    return static_cast<float>(v);
}

// Both bounds are allowed values. Float has already refused non-finite numbers, which matters
// because NaN would pass both comparisons.
float JsonReader::FloatIn(float lo, float hi) const {
    const float v = Float();
    if (v < lo || v > hi) {
        std::ostringstream s;
        s << v << " is outside " << lo << " to " << hi;
        Fail(s.str());
    }
    return v;
}

// The unsigned test comes first because nlohmann's is_number_integer is true for unsigned values
// too. Parsed text stores 5 as unsigned and -5 as signed, while 3.0 and 1e2 are floats and are
// refused even though they are whole.
int JsonReader::Int() const {
    constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const std::string range =
        " is outside the integer range " + std::to_string(kMin) + " to " + std::to_string(kMax);
    // Above 2^63 nlohmann keeps the number unsigned; read as signed it would wrap to a small negative.
    if (j_->is_number_unsigned()) {
        const uint64_t v = j_->get<uint64_t>();
        if (v > static_cast<uint64_t>(kMax)) Fail(std::to_string(v) + range);
        return static_cast<int>(v);
    }
    if (j_->is_number_integer()) {
        const int64_t v = j_->get<int64_t>();
        if (v < kMin || v > kMax) Fail(std::to_string(v) + range);
        return static_cast<int>(v);
    }
    if (j_->is_number_float()) {
        std::ostringstream s;
        s << "expected an integer, found " << j_->get<double>();
        Fail(s.str());
    }
    // Expect throws here; the return after it is there because Expect is not declared noreturn.
    Expect(false, "an integer");
    return 0;
}

int JsonReader::IntIn(int lo, int hi) const {
    const int v = Int();
    if (v < lo || v > hi)
        Fail(std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

bool JsonReader::Bool() const {
    Expect(j_->is_boolean(), "true or false");
    return j_->get<bool>();
}

std::string JsonReader::String() const {
    Expect(j_->is_string(), "a string");
    return j_->get<std::string>();
}

std::string JsonReader::NonEmptyString() const {
    std::string s = String();
    if (s.empty()) Fail("must not be empty");
    return s;
}

glm::vec3 JsonReader::Vec3() const {
    // A wrong length is reported like a wrong type, as "expected [x, y, z], found an array". The
    // elements go through At, so a bad one is named by its index.
    if (!j_->is_array() || j_->size() != 3) Expect(false, "[x, y, z]");
    return {At(0).Float(), At(1).Float(), At(2).Float()};
}

Color JsonReader::Colour() const {
    Expect(j_->is_string(), "a colour \"#rrggbb\"");
    const std::string s = j_->get<std::string>();
    const bool shape = s.size() == 7 || s.size() == 9;
    // The length is tested before s[0] is read, which keeps an empty string out of the index.
    bool ok = shape && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); ++i) ok = HexDigit(s[i]) >= 0;
    if (!ok) Fail(Echo::Quoted(s) + " is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Runs after all digits are checked, so HexDigit cannot return -1 here. "#ff8000" gives
    // 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1 because the last pair is absent.
    auto byte = [&](size_t at) {
        return static_cast<float>(HexDigit(s[at]) * 16 + HexDigit(s[at + 1])) / 255.0f;
    };
    return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
}

// The match is exact, including case. The result is a position in the list, so reordering the
// names changes what callers get.
int JsonReader::OneOf(std::initializer_list<const char*> names) const {
    const std::string s = String();
    int i = 0;
    std::string all;
    for (const char* n : names) {
        if (s == n) return i;
        all += (i ? ", " : "") + std::string("\"") + n + "\"";
        ++i;
    }
    Fail(Echo::Quoted(s) + " is not one of " + all);
}

// The fallback stands in for an absent or null field; a value of the wrong type still throws.
float JsonReader::FloatOr(const std::string& key, float fallback) {
    auto v = Find(key);
    return v ? v->Float() : fallback;
}

int JsonReader::IntOr(const std::string& key, int fallback) {
    auto v = Find(key);
    return v ? v->Int() : fallback;
}

bool JsonReader::BoolOr(const std::string& key, bool fallback) {
    auto v = Find(key);
    return v ? v->Bool() : fallback;
}

}  // namespace ls
