/*
 * Checks an address by its bytes alone: scheme in any letter case, a first host character, then no
 * blanks or control characters.
 */
#include "platform/net/HttpClient.h"

#include <cctype>

namespace ls {

bool HttpClient::IsAllowedUrl(std::string_view url) {
    size_t rest = 0;
    auto starts = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (starts("https://"))
        rest = 8;
    else if (starts("http://"))
        rest = 7;
    else
        return false;
    // Right after the scheme, a slash, a colon or the end means that the host is empty.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == ':') return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

}  // namespace ls
