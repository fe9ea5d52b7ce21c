#pragma once
#include <stdexcept>
#include <string>

namespace ls {

// Authored content that cannot be used. what() is one line: the file that was read, the place inside it
// and the fault, e.g. `/home/me/content/maps/river.json: layouts[2].enemies[0].route[1]: unknown point "p9"`.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& line) : std::runtime_error(line) {}
};

}  // namespace ls
