#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace ls {

// Outside text (a content value, a stored key, a file name) as it may appear in one log or error line:
// at most `limit` characters, then "..." and the full size in bytes; control characters and bytes that
// are not UTF-8 written as escapes, so the line stays one readable line of valid UTF-8.
class Echo {
public:
    static constexpr size_t kValueLimit = 60;
    static constexpr size_t kPathLimit = 200;

    // abc, a\nb, a\xff, "aaaa... (1048576 bytes)"
    static std::string Text(std::string_view text, size_t limit = kValueLimit);
    // Text in double quotes, with quotes and backslashes inside escaped: "abc", "aaaa..." (1048576 bytes)
    static std::string Quoted(std::string_view text, size_t limit = kValueLimit);

private:
    static std::string Shown(std::string_view text, size_t limit, bool quoted);
};

}  // namespace ls
