/*
 * Adds the sprite name and fill amount to the state Graphic dumps.
 */
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>

namespace ls {

void Image::DumpState(nlohmann::json& out) const {
    Graphic::DumpState(out);
    out["sprite"] = sprite;
    out["fillAmount"] = fillAmount;
}

}  // namespace ls
