/*
 * Lists each water surface while it is enabled, with the destructor also removing it so that no
 * dangling pointer stays behind, and adds its size to the state dump.
 */
#include "platform/video/WaterSurface.h"

#include <nlohmann/json.hpp>

#include "platform/core/LiveList.h"

namespace ls {

const std::vector<const WaterSurface*>& WaterSurface::Live() {
    return LiveList<WaterSurface>::All();
}

WaterSurface::~WaterSurface() {
    LiveList<WaterSurface>::Remove(this);
}

void WaterSurface::OnEnable() {
    LiveList<WaterSurface>::Add(this);
}

void WaterSurface::OnDisable() {
    LiveList<WaterSurface>::Remove(this);
}

void WaterSurface::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["size"] = {size.x, size.y};
}

}  // namespace ls
