#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"

// Conversions and shared constants of the Bullet backend.
namespace ls::bullet {

inline btVector3 B(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 G(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion B(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat G(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline glm::quat SafeNormalize(const glm::quat& q) {
    const float len2 = glm::dot(q, q);
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return glm::quat(1, 0, 0, 0);
    return q * (1.0f / std::sqrt(len2));
}

inline bool NearlySame(const btTransform& a, const btTransform& b) {
    const btVector3 d = a.getOrigin() - b.getOrigin();
    if (d.length2() > 1e-10f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

inline float Damping(float drag) {
    return std::clamp(1.0f - std::exp(-std::max(0.0f, drag)), 0.0f, 1.0f);
}

inline bool InMask(const GameObject* go, int mask) {
    const int layer = go->layer;
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

// Collision groups: dynamic bodies meet everything solid; static and kinematic shapes meet only dynamic
// bodies; triggers and bodies without solid colliders are only there for queries.
constexpr int kDynamicGroup = 1, kStaticGroup = 2, kKinematicGroup = 4, kQueryGroup = 8;
constexpr int kDynamicMask = kDynamicGroup | kStaticGroup | kKinematicGroup;
constexpr int kStaticMask = kDynamicGroup;

// What a Bullet object's user pointer is.
constexpr int kColliderTag = 1, kBodyTag = 2;

// Bullet wants shapes with some size; queries use the exact ones.
constexpr float kMinBulletSize = 1e-4f;
// Rays given as unbounded get this length.
constexpr float kUnboundedRay = 1e7f;

}  // namespace ls::bullet
