/*
 * Turns arbitrary bytes into one printable line. Shown walks the text one unit at a time, asking
 * SequenceAt whether a well-formed character starts there, and either copies it or writes an
 * escape. Text and Quoted differ in the flag they pass, which adds the quotes and the escapes they
 * call for.
 */
#include "platform/core/Echo.h"

#include <cstdint>

namespace ls {

namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0: no overlong forms, no surrogates, nothing
// past U+10FFFF.
size_t SequenceAt(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t b0 = byte(at);
    if (b0 < 0x80) return 1;
    size_t n;
    // These bounds apply to the second byte, where overlong forms, surrogates and values past the
    // end show: E0 80 is refused because E0 needs at least A0 next.
    uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, so its bytes are escaped one
    // by one.
    if (at + n > s.size()) return 0;
    if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return n;
}

void AppendHex(std::string& out, uint8_t b) {
    const char* digits = "0123456789abcdef";
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
}

}  // namespace

std::string Echo::Text(std::string_view text, size_t limit) {
    return Shown(text, limit, false);
}

std::string Echo::Quoted(std::string_view text, size_t limit) {
    return Shown(text, limit, true);
}

std::string Echo::Shown(std::string_view text, size_t limit, bool quoted) {
    std::string out;
    if (quoted) out += '"';
    size_t shown = 0, at = 0;
    // The limit counts units, not bytes: an escape or a four-byte character uses up one.
    while (at < text.size() && shown < limit) {
        const size_t n = SequenceAt(text, at);
        const auto b = static_cast<uint8_t>(text[at]);
        if (n == 0) {
            AppendHex(out, b);
            at += 1;
        } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
            if (b == '\n')
                out += "\\n";
            else if (b == '\r')
                out += "\\r";
            else if (b == '\t')
                out += "\\t";
            else
                AppendHex(out, b);
            at += 1;
        } else if (quoted && n == 1 && (b == '"' || b == '\\')) {
            out += '\\';
            out += static_cast<char>(b);
            at += 1;
        } else {
            out.append(text.substr(at, n));
            at += n;
        }
        ++shown;
    }
    // Text of exactly `limit` units has reached its end here, so it gets no dots.
    const bool cut = at < text.size();
    if (cut) out += "...";
    if (quoted) out += '"';
    if (cut) out += " (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace ls
