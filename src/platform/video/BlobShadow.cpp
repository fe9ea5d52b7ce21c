#include "platform/video/BlobShadow.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"

namespace ls {

namespace {
std::vector<const BlobShadow*>& Registry() {
    static std::vector<const BlobShadow*> live;
    return live;
}
}  // namespace

const std::vector<const BlobShadow*>& BlobShadow::Live() {
    return Registry();
}

BlobShadow::~BlobShadow() {
    Forget();
}

void BlobShadow::OnEnable() {
    Forget();
    Registry().push_back(this);
}

void BlobShadow::OnDisable() {
    Forget();
}

void BlobShadow::Forget() {
    std::erase(Registry(), this);
}

BlobShadow::Disc BlobShadow::Ground() const {
    const Transform& t = transform();
    glm::vec3 at = t.position();
    if (const GameObject* f = follow.get()) {
        const glm::vec3 over = f->transform().position();
        at.x = over.x;
        at.z = over.z;
    }
    const glm::vec3 s = t.lossyScale();
    return {at, radius * std::max(std::abs(s.x), std::abs(s.z)), std::clamp(strength, 0.0f, 1.0f)};
}

void BlobShadow::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["radius"] = radius;
}

}  // namespace ls
