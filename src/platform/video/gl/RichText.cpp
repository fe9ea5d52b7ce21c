/*
 * Turns marked-up UTF-8 into a flat list of characters that each carry their final colour and
 * weight. ParseRichText decodes the whole text first, then walks it once, keeping a stack of
 * colours and a count of open bold tags; colour values go through ParseMarkupColor. Bad input does
 * not fail: broken bytes become U+FFFD and tags that are not understood stay in the text.
 */
#include "platform/video/gl/RichText.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ls {

// The lead byte tells how many bytes follow and holds the top bits; each following byte adds six
// more. E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the euro sign.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The whole sequence must fit before its bytes are read, so a text cut off in
        // mid-character is not read past its end.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so a good character right after it survives: E2 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::optional<Color> ParseMarkupColor(std::string_view value) {
    std::string v(value);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!v.empty() && v[0] == '#') {
        const std::string hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8 && hex.size() != 3) return std::nullopt;
        // std::stoi throws when it finds no digits and stops quietly at a bad one, so every
        // character is checked first.
        if (!std::all_of(hex.begin(), hex.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        auto byte = [&](size_t at, size_t len) {
            const float n = static_cast<float>(std::stoi(hex.substr(at, len), nullptr, 16));
            // A single digit is scaled by 15, which equals doubling it: 8 / 15 is the same as 0x88
            // / 255, about 0.53.
            return len == 1 ? n / 15.0f : n / 255.0f;
        };
        if (hex.size() == 3) return Color(byte(0, 1), byte(1, 1), byte(2, 1), 1);
        return Color(byte(0, 2), byte(2, 2), byte(4, 2), hex.size() == 8 ? byte(6, 2) : 1.0f);
    }
    struct Named {
        const char* name;
        Color c;
    };
    static const Named kNames[] = {
        {"aqua", {0, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"darkblue", {0, 0, 0.63f, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
        {"lime", {0, 1, 0, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"maroon", {0.5f, 0, 0, 1}},
        {"navy", {0, 0, 0.5f, 1}},
        {"olive", {0.5f, 0.5f, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"red", {1, 0, 0, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},
        {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
    };
    for (const Named& n : kNames)
        if (v == n.name) return n.c;
    return std::nullopt;
}

std::vector<RichChar> ParseRichText(std::string_view text, const Color& base, bool bold) {
    std::vector<RichChar> out;
    // The base colour stays at the bottom, so back() always has something to return.
    std::vector<Color> colors{base};
    int boldDepth = 0;
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    auto tagAt = [&](size_t i, std::string& tag) -> size_t {
        // Returns the index after '>' when cps[i] starts a tag of plain ASCII, else 0.
        for (size_t j = i + 1; j < cps.size() && j < i + 40; ++j) {
            if (cps[j] == '>') {
                tag.clear();
                for (size_t k = i + 1; k < j; ++k) tag.push_back(static_cast<char>(cps[k]));
                return j + 1;
            }
            // A second '<' ends the attempt, so in "1 < <b>2" the first is shown and the second
            // still opens a tag. Stopping above 127 also keeps the cast to char lossless.
            if (cps[j] == '<' || cps[j] > 127) return 0;
        }
        return 0;
    };
    for (size_t i = 0; i < cps.size();) {
        if (cps[i] == '<') {
            std::string tag;
            if (const size_t end = tagAt(i, tag)) {
                std::string low = tag;
                for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                bool known = true;
                // Opacity is multiplied by that of the base, not of the enclosing tag, so nesting
                // does not fade the text further: with a base of 0.5, #ff000080 gives about 0.25
                // at any depth.
                if (low.rfind("color=", 0) == 0) {
                    // A markup colour keeps the text's own opacity on top of its own.
                    if (auto c = ParseMarkupColor(tag.substr(6)))
                        colors.push_back(Color(c->r, c->g, c->b, c->a * base.a));
                    else
                        known = false;
                } else if (low == "/color") {
                    if (colors.size() > 1) colors.pop_back();
                } else if (low == "b") {
                    ++boldDepth;
                } else if (low == "/b") {
                    // Held at 0, so a surplus </b> does not cancel a later <b>.
                    boldDepth = std::max(0, boldDepth - 1);
                } else if (low == "i" || low == "/i" || low == "/size" || low.rfind("size=", 0) == 0) {
                } else {
                    known = false;
                }
                // An unknown tag falls through and only its '<' is put out here; the rest follows
                // as ordinary characters on later rounds.
                if (known) {
                    i = end;
                    continue;
                }
            }
        }
        Color c = colors.back();
        // A text that is bold from the start stays so, whatever </b> it holds.
        out.push_back({cps[i], c, bold || boldDepth > 0});
        ++i;
    }
    return out;
}

}  // namespace ls
