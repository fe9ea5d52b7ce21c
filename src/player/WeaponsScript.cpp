#include "player/WeaponsScript.h"

#include <nlohmann/json.hpp>

namespace ls {

void WeaponsScript::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["inaccuracy"] = inaccuracy;
    out["range"] = range;
    out["alertRange"] = alertRange;
    out["HitPoints"] = HitPoints.size();
    out["hasFiringManager"] = static_cast<bool>(firingManager);
}

}  // namespace ls
