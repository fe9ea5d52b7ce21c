#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/gl/FigurePoser.h"
#include "platform/video/gl/GlProgram.h"
#include "platform/video/gl/PrimitiveMesh.h"
#include "platform/video/gl/WorkerPool.h"

namespace ls {

class Camera;
class Canvas;

// Draws the 3D scene from the main camera: every active, enabled MeshRenderer as a primitive lit by the sun
// and the ambient colour, with distance fog; then the debug-draw shapes over it. The primitives are
// transformed and lit on the CPU into a few large batches: the software renderer runs its whole vertex
// pipeline once per instance of an instanced draw, which costs far more than the vertices themselves.
// Needs a current GL context for its whole life.
class SceneRenderer {
public:
    struct Stats {
        int instances = 0;
        int culled = 0;
        int drawCalls = 0;
        int figures = 0;
        int triangles = 0;
        double collectMs = 0, buildMs = 0, submitMs = 0;
    };

    SceneRenderer();
    ~SceneRenderer();

    // `shake` is a yaw and pitch in degrees added to the view.
    void Draw(Engine& engine, int width, int height, glm::vec2 shake, float realDelta);
    const Stats& stats() const { return stats_; }
    // The active, enabled canvases that are not inside another canvas, met on the last walk.
    // Only filled when the last frame had a camera to draw from (see Walked).
    const std::vector<Canvas*>& Canvases() const { return canvases_; }
    bool Walked() const { return walked_; }

    // The six primitives, then coarse spheres, cylinders and capsules for things small on screen.
    static constexpr int kMeshCount = 9;

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;
    };
    struct Vertex {
        glm::vec3 pos;
        uint32_t rgba;
    };
    struct Batch {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        void clear() {
            vertices.clear();
            indices.clear();
        }
    };
    struct Blended {
        int mesh;
        float distance;
        Instance inst;
    };

    void Visit(GameObject* go, const glm::mat4& parent, bool inCanvas);
    void Add(int mesh, const glm::mat4& world, const glm::vec4& color, const glm::vec4& emission);
    bool Visible(const glm::vec3& centre, float radius) const;
    struct Scratch {
        std::vector<glm::vec3> world;
        std::vector<int32_t> remap;
    };
    // Appends the instance's triangles, transformed and lit; with `cull`, only those facing the camera.
    void Expand(int mesh, const Instance& inst, Batch& out, bool cull, Scratch& scratch) const;
    void DrawBatch(const Batch& b, bool cull);
    void DrawDebugLines(Engine& engine);

    std::unique_ptr<GlProgram> program_;
    std::array<PrimitiveMesh, kMeshCount> meshes_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLint uViewProj_ = -1;

    std::array<std::vector<Instance>, kMeshCount> opaque_;
    std::vector<Blended> blended_;
    Batch open_, blendedBatch_, merged_;
    std::vector<Batch> closed_;  // one per worker chunk
    std::vector<Scratch> scratch_;
    std::vector<std::pair<int, const Instance*>> work_;
    std::unique_ptr<WorkerPool> pool_;
    // Lighting of this frame.
    glm::vec3 toSun_{0, 1, 0}, sunColor_{1}, ambient_{0.5f}, fogColor_{0.7f};
    float fogStart_ = 0, fogEnd_ = 0;
    bool fog_ = false;
    std::unordered_map<const GameObject*, glm::mat4> poseOffsets_;
    std::vector<Canvas*> canvases_;
    bool walked_ = false;
    FigurePoser poser_;
    std::array<glm::vec4, 6> planes_{};
    glm::vec3 camPos_{0};
    float pixelsPerUnit_ = 1;  // screen pixels per world unit at distance 1
    double time_ = 0;
    float realDelta_ = 0;
    int64_t frame_ = 0;
    Stats stats_;
};

}  // namespace ls
