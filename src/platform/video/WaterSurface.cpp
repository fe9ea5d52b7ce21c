#include "platform/video/WaterSurface.h"

#include <nlohmann/json.hpp>

namespace ls {

namespace {
std::vector<const WaterSurface*>& Registry() {
    static std::vector<const WaterSurface*> live;
    return live;
}
}  // namespace

const std::vector<const WaterSurface*>& WaterSurface::Live() {
    return Registry();
}

WaterSurface::~WaterSurface() {
    Forget();
}

void WaterSurface::OnEnable() {
    Forget();
    Registry().push_back(this);
}

void WaterSurface::OnDisable() {
    Forget();
}

void WaterSurface::Forget() {
    std::erase(Registry(), this);
}

void WaterSurface::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["size"] = {size.x, size.y};
}

}  // namespace ls
