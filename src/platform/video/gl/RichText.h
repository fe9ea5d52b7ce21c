#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace ls {

// A text with its markup applied: one entry per character, with the colour and weight it is drawn in.
// Understood: <color=NAME>, <color=#RRGGBB>, <color=#RRGGBBAA> ... </color>, <b> ... </b>; <i> and <size=..>
// are dropped. Anything else in angle brackets is shown as written.
struct RichChar {
    uint32_t codepoint;
    Color color;
    bool bold;
};

std::vector<RichChar> ParseRichText(std::string_view text, const Color& base, bool bold);
// "red", "Blue", "#ff8000", "#ff800080"; names ignore case.
std::optional<Color> ParseMarkupColor(std::string_view value);
// Decodes UTF-8; a broken sequence gives U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace ls
