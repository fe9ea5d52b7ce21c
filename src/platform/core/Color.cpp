/*
 * Writes a colour to JSON as an array in r, g, b, a order.
 */
#include "platform/core/Color.h"

#include <nlohmann/json.hpp>

namespace ls {
void to_json(nlohmann::json& j, const Color& c) {
    j = {c.r, c.g, c.b, c.a};
}
}  // namespace ls
