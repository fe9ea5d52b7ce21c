/*
 * Keeps a shared list of enabled shadows and works out each one's ground disc when asked, from the
 * transforms of that moment.
 */
#include "platform/video/BlobShadow.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/LiveList.h"
#include "platform/core/Transform.h"

namespace ls {

const std::vector<const BlobShadow*>& BlobShadow::Live() {
    return LiveList<BlobShadow>::All();
}

BlobShadow::~BlobShadow() {
    // Prevents a dangling pointer in the list if no OnDisable came first.
    LiveList<BlobShadow>::Remove(this);
}

void BlobShadow::OnEnable() {
    LiveList<BlobShadow>::Add(this);
}

void BlobShadow::OnDisable() {
    LiveList<BlobShadow>::Remove(this);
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
    // The absolute values keep a mirrored object's radius positive: radius 0.5 at scale (-2, 1, 1)
    // gives 1.
    return {at, radius * std::max(std::abs(s.x), std::abs(s.z)), std::clamp(strength, 0.0f, 1.0f)};
}

void BlobShadow::DumpState(nlohmann::json& out) const {
    Component::DumpState(out);
    out["radius"] = radius;
}

}  // namespace ls
