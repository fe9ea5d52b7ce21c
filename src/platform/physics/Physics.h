#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// 32 layers; masks are bit sets of layers.
struct LayerMask {
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);  // content names its layers at start-up
    static constexpr int Everything = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    Transform* transform() const;    // the collider's transform
};

// Queries against the physics world of the running engine.
struct Physics {
    static glm::vec3 gravity;
    // The nearest collider along the ray within maxDistance whose layer is in the mask.
    // Trigger colliders are hit too: this engine's default, as in common engines. A collider the ray
    // starts inside is not hit. The direction need not be of unit length; distances are in world units.
    // A zero or non-finite direction or origin, or a range that is not above 0, gives no hit; an
    // infinite range means unbounded.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = 1e6f, int layerMask = LayerMask::DefaultRaycastLayers);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = 1e6f,
                                              int layerMask = LayerMask::DefaultRaycastLayers);
    // Every collider touching the sphere (on the true shape, not its bounds), triggers included, each
    // once, nearest first.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                                int layerMask = LayerMask::Everything);
    // Takes over, now, every watched transform and every body field (queries see written transforms and
    // collider setters anyway; bodies' masses and drag otherwise wait for the next fixed step, see
    // PhysicsWorld).
    static void SyncTransforms();
    // When set, every query does what SyncTransforms does first: slower, for code that wants bodies'
    // fields read before each query.
    static bool autoSyncTransforms;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// What a push in a mode does to a body of the given mass: a force over the next step, and a change of
// velocity at once.
struct ForceEffect {
    glm::vec3 force{0.0f};
    glm::vec3 velocityChange{0.0f};
};
ForceEffect EffectOf(ForceMode mode, const glm::vec3& push, float mass);
// A body's mass as the world takes it: at least 1e-4, and 1 when not finite.
float SafeMass(float mass);

}  // namespace ls
