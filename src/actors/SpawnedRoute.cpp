/*
 * Dumps the names of the route's points in order, with an empty string holding the place of a
 * missing point.
 */
#include "actors/SpawnedRoute.h"

#include <nlohmann/json.hpp>

namespace ls {

void SpawnedRoute::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    auto& pts = out["MovePoints"] = nlohmann::json::array();
    for (const auto& p : MovePoints) pts.push_back(p ? p->name : std::string());
}

}  // namespace ls
