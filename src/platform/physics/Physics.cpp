/*
 * Holds the table of layer names, the arithmetic that turns a push into force or velocity, and the
 * static entry points for queries. Each query looks the world up again and forwards to it; with no
 * world it reports no hit or an empty list.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace ls {

namespace {

// Built on first use, so code that runs during static initialization can already name layers.
// Slots 3 and 6 to 31 start empty.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so with the starting table an empty name would otherwise
    // match layer 3.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Unknown names add nothing. With the starting table, "Default" and "UI" give 1 | 32 = 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

ForceEffect EffectOf(ForceMode mode, const glm::vec3& push, float mass) {
    ForceEffect e;
    switch (mode) {
        case ForceMode::Force:
            e.force = push;
            break;
        case ForceMode::Acceleration:
            // Scaled by mass so that the body's own division by mass cancels out: an acceleration
            // of 3 on mass 2 is a force of 6.
            e.force = push * mass;
            break;
        case ForceMode::Impulse:
            // An impulse of 6 on mass 2 changes the velocity by 3. The mass must not be zero;
            // Rigidbody passes it through SafeMass first.
            e.velocityChange = push * (1.0f / mass);
            break;
        case ForceMode::VelocityChange:
            e.velocityChange = push;
            break;
    }
    return e;
}

float SafeMass(float mass) {
    // The finite test has to come first, because std::max with these arguments would return NaN
    // unchanged. Zero and negative masses become 1e-4, so callers can divide by the result.
    return std::isfinite(mass) ? std::max(mass, 1e-4f) : 1.0f;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

glm::vec3 Physics::gravity{0.0f, -9.81f, 0.0f};
bool Physics::autoSyncTransforms = false;

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Find();
    // Without a world, `hit` stays as the caller passed it.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->OverlapSphere(centre, radius, layerMask) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

}  // namespace ls
