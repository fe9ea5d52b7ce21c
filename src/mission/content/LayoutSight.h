#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "mission/content/ContentData.h"

namespace ls {

// Geometry checks of a layout against its map's solid pieces, without a physics world: can the post see
// every enemy, does every figure stand on something and not inside a wall. Authoring tools and the
// content tests use it; pieces are taken as their collider shapes (boxes, ellipsoids for spheres).
class LayoutSight {
public:
    static constexpr float kEyeHeight = 1.6f;  // the player's eye above the post

    // The eye of the figure at the post.
    static glm::vec3 Eye(const LayoutData& layout) {
        return layout.player.position + glm::vec3(0, kEyeHeight, 0);
    }
    // Where a shot at `target` starts: the zoomed camera of the aim rig turned towards it, over the
    // figure's right shoulder and ahead of the eye.
    static glm::vec3 AimCamera(const LayoutPoint& post, const glm::vec3& target);
    // The torso centre of a figure standing at `feet` (bosses are bigger).
    static glm::vec3 Torso(const glm::vec3& feet, float scale = 1.0f);
    // The world position of a trap's lock number 0.
    static glm::vec3 Lock(const LayoutPoint& trap);

    // The collider a map piece gets, as the physics world sees it: boxes for boxes, cylinders and planes; a
    // sphere for a round sphere; a capsule along the longest axis for a stretched sphere (a sphere collider
    // would take the largest axis as its radius) and for capsules.
    struct Shape {
        enum class Kind { None, Box, Sphere, Capsule } kind = Kind::None;
        glm::vec3 half{0.0f};   // box half extents, in the piece's axes
        float radius = 0.0f;    // sphere and capsule
        float halfCore = 0.0f;  // capsule: half the length of its core segment
        int axis = 1;           // capsule: 0 = x, 1 = y, 2 = z of the piece
    };
    static Shape ShapeOf(const MapPiece& piece);

    // True when the segment a-b passes through the piece's collider.
    static bool Hits(const MapPiece& piece, const glm::vec3& a, const glm::vec3& b, float* t = nullptr);
    // The nearest solid piece on the segment a-b, or nullptr.
    static const MapPiece* FirstBlocker(const MapData& map, const glm::vec3& a, const glm::vec3& b);

    // Every fault of the layout, one line each; empty when it is sound.
    //  - an enemy, the boss or any of their route points hidden from the aiming camera by the map or by
    //    another figure, barrel or cage standing in the way
    //  - a trap's lock hidden, or the lock facing away from the post
    //  - a point with nothing to stand on, or a figure standing inside a solid piece
    static std::vector<std::string> Check(const MapData& map, const LayoutData& layout, float bossScale);
};

}  // namespace ls
