#pragma once
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/PrimitiveMesh.h"

namespace ls {

class Camera;
class Canvas;

// What the main camera sees, whatever draws it: one walk over the scene that gives every active, enabled
// MeshRenderer its world matrix, drops what lies outside the view or is under about a pixel across, picks
// for round shapes the lightest mesh that keeps their outline within a tolerance (kOutlineTolerancePx
// unless told otherwise; a loaded mesh is drawn as it is, or as its far mesh when small on screen, one
// without triangles is skipped), and notes the
// canvases to draw over it. Solid debug spheres join the scene when debug drawing is on. It keeps the
// primitive meshes the level-of-detail choice is made from, so a backend draws from the same ones.
class SceneCollector {
public:
    struct Item {
        const MeshRenderer* owner = nullptr;  // null: a debug sphere
        PrimitiveType type = PrimitiveType::Box;
        int mesh = 0;  // into Meshes(): full detail or a lighter level; -1 for a loaded mesh
        const PrimitiveMesh* source = nullptr;  // what to draw: Meshes()[mesh] or the loaded mesh
        glm::mat4 world{1.0f};
        glm::vec4 color{1.0f};
        glm::vec4 emission{0.0f};
        float distance = 0;   // from the camera to its centre
        float variation = 0;  // the material's (SurfaceNoise)
    };
    struct View {
        glm::vec3 position{0.0f};
        glm::mat4 viewProjection{1.0f};
        float nearPlane = 0.1f;
        float pixelsPerUnit = 1;            // screen pixels per world unit at distance 1
        std::array<glm::vec4, 6> planes{};  // pointing inwards, normalised
    };

    // How far, in pixels, the outline of a round shape may stray from the true one before it is drawn
    // with more segments. Within a pixel the aliased edge looks the same; half a pixel cost the River post
    // a third more triangles, mostly in the far trees.
    static constexpr float kOutlineTolerancePx = 1.0f;

    explicit SceneCollector(float outlineTolerancePx = kOutlineTolerancePx);

    // The main camera's view of the scene for a `width` x `height` picture; `shake` is a yaw and pitch in
    // degrees added to the view. False (and nothing collected) when there is no main camera. `camera`,
    // when given, is looked through instead of the main one.
    bool Collect(const Engine& engine, int width, int height, glm::vec2 shake = {0, 0},
                 const Camera* camera = nullptr);
    bool HadCamera() const { return hadCamera_; }
    const View& view() const { return view_; }
    const std::vector<Item>& Opaque() const { return opaque_; }
    // The see-through ones, farthest first.
    const std::vector<Item>& Blended() const { return blended_; }
    // Renderers left out for lying outside the view or being too small.
    int Culled() const { return culled_; }
    // The canvases met on the walk, in hierarchy order: active, enabled, not inside another canvas.
    const std::vector<Canvas*>& Canvases() const { return canvases_; }

    const std::vector<PrimitiveMesh>& Meshes() const { return meshes_; }

    // The rule for a canvas that is drawn: a live, enabled Canvas on the object (null otherwise). Whatever
    // walks the scene for canvases asks this, so the drawn and the clicked UI agree.
    static Canvas* CanvasOn(const GameObject* go);

private:
    struct Level {
        float maxRadiusPx;  // the largest on-screen radius the mesh may be drawn at
        int mesh;
    };

    void Visit(const GameObject* go, const glm::mat4& parent, bool inCanvas);
    void Add(const MeshRenderer* owner, PrimitiveType type, const glm::mat4& world, const glm::vec4& color,
             const glm::vec4& emission, const PrimitiveMesh* loaded = nullptr);
    bool Visible(const glm::vec3& centre, float radius) const;

    std::vector<PrimitiveMesh> meshes_;
    std::array<int, 6> fullMesh_{};
    std::array<std::vector<Level>, 6> levels_;
    View view_;
    bool hadCamera_ = false;
    std::vector<Item> opaque_, blended_;
    std::vector<Canvas*> canvases_;
    int culled_ = 0;
};

}  // namespace ls
