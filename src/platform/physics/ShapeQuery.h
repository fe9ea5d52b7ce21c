#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace ls {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// A collider's shape as it sits in the world, its object's scale already applied.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    uint8_t axis = 1;     // capsule axis: 0 = X, 1 = Y, 2 = Z
    glm::vec3 pos{0.0f};  // centre
    glm::mat3 rot{1.0f};  // columns: the shape's local axes in world space
    glm::vec3 half{
        0.0f};  // box: half extents; sphere: x = radius; capsule: x = radius, y = half segment length
};

// Exact ray and distance tests on the three primitive shapes. The broadphase narrows the candidates;
// these decide, so hits have true surface points and normals instead of margin-rounded ones.
struct ShapeQuery {
    // First entry of the ray o + d t (d of unit length) into the shape with t in [0, maxT]. A ray that starts
    // inside the shape does not hit it, as in common engines.
    static bool Ray(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxT, float& t,
                    glm::vec3& normal);
    // Distance from p to the shape, 0 when p is inside.
    static float Distance(const WorldShape& s, const glm::vec3& p);
    // World-space bounds.
    static void Bounds(const WorldShape& s, glm::vec3& mn, glm::vec3& mx);
    // Segment end points of a capsule.
    static void Segment(const WorldShape& s, glm::vec3& a, glm::vec3& b);
};

}  // namespace ls
