/*
 * Adds the raw string, markup included, to Graphic's dump.
 */
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

namespace ls {

void Text::DumpState(nlohmann::json& out) const {
    Graphic::DumpState(out);
    out["text"] = text;
}

}  // namespace ls
