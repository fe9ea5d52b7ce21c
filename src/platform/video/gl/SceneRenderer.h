#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/SceneCollector.h"
#include "platform/video/gl/DebugLines.h"
#include "platform/video/gl/GlProgram.h"
#include "platform/video/gl/WorkerPool.h"
#include "platform/video/gl/WorldPasses.h"

namespace ls {

// Draws the 3D scene from the main camera: what the SceneCollector finds, as primitives lit by the sun and
// the ambient colour, with distance fog; then the debug-draw lines over it. The primitives are transformed
// and lit on the CPU into a few large batches: the software renderer runs its whole vertex pipeline once per
// instance of an instanced draw, which costs far more than the vertices themselves. Most of a map never
// moves, so what a renderer was turned into is kept and used again while its world matrix, colours, mesh
// and the lighting stay the same (and, for the triangles facing the camera and the fog, while the camera
// stays put). What has stayed the same for a while is drawn from a batch kept in GPU buffers, so a still
// view neither merges nor uploads it again. Needs a current GL context for its whole life.
class SceneRenderer {
public:
    struct Stats {
        int instances = 0;
        int culled = 0;
        int drawCalls = 0;
        int triangles = 0;
        int relit = 0;           // instances transformed and lit afresh this frame
        int recut = 0;           // instances whose facing triangles were picked afresh this frame
        int reused = 0;          // instances drawn from what was kept, untouched
        int settled = 0;         // opaque instances drawn from the batch kept in GPU buffers
        int settledRebuilt = 0;  // 1 when that batch was built again this frame
        double collectMs = 0, buildMs = 0, submitMs = 0;
    };

    // An opaque renderer unchanged for this many frames joins the batch kept in GPU buffers.
    static constexpr int64_t kSettleFrames = 30;
    // A facing triangle of a closed shape smaller on screen than this many square pixels is left out: it
    // would cover a pixel centre one time in four at most, yet costs the rasteriser as much set-up as a
    // large one. About a seventh of the River post's triangles are that small (sides of far posts seen
    // edge on, ears and fingers of far figures).
    static constexpr float kMinTrianglePx2 = 0.25f;

    SceneRenderer();
    ~SceneRenderer();

    // `shake` is a yaw and pitch in degrees added to the view; `camera`, when given, is drawn from
    // instead of the main camera, into whatever framebuffer is bound.
    void Draw(const Engine& engine, int width, int height, glm::vec2 shake, const Camera* camera = nullptr);
    const Stats& stats() const { return stats_; }
    // What the last frame was drawn from: its canvases are only there when it had a camera (HadCamera).
    const SceneCollector& Collected() const { return collector_; }
    // Renderers with kept geometry.
    size_t KeptCount() const { return cache_.size(); }

private:
    struct Vertex {
        glm::vec3 pos;
        uint32_t rgba;
    };
    // What one renderer was turned into. `world` and `lit` (per mesh vertex) hold while the inputs do;
    // `vertices` and `indices` (the triangles facing the camera, compacted and fogged) while the camera
    // also stays where it was.
    struct Kept {
        glm::mat4 model{0.0f};
        glm::vec4 color{-1.0f}, emission{-1.0f};
        float variation = -1;
        int mesh = -1;
        const PrimitiveMesh* source = nullptr;
        uint64_t lighting = 0;
        std::vector<glm::vec3> world, lit;
        bool cut = false, culled = false;
        glm::vec3 cutFrom{0.0f};
        float cutScale = 0;  // the view's pixels per unit the small triangles were judged at
        uint64_t fog = 0;
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        int64_t seen = 0;
        int64_t changed = 0;  // the frame `vertices` and `indices` were last made
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;
        int mesh;
        const PrimitiveMesh* source;
        Kept* kept;
        float variation;
    };
    struct Batch {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        void clear() {
            vertices.clear();
            indices.clear();
        }
    };

    // Brings what is kept for the instance up to date; `cull` keeps only the triangles facing the camera.
    void Prepare(const Instance& inst, bool cull, Kept& k, Stats& stats) const;
    static void Append(const Kept& k, Batch& out);
    void Merge(const std::vector<const Kept*>& kept, Batch& out);
    // Uploads the batch and draws it.
    void DrawBatch(const Batch& b);
    void ForgetUnseen();

    SceneCollector collector_;
    DebugLines lines_;
    WorldPasses world_;
    std::unique_ptr<GlProgram> program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint uViewProj_ = -1;

    std::vector<Instance> opaque_, blended_;  // blended: farthest first
    Batch merged_, movingBatch_, blendedBatch_;
    // The opaque instances unchanged for a while, drawn from GPU buffers; the batch is built again when
    // this list (each with the frame it was last made) differs from the last frame's.
    std::vector<const Kept*> settled_, moving_;
    std::vector<std::pair<const Kept*, int64_t>> settledKeys_;
    GLuint settledVao_ = 0, settledVbo_ = 0, settledIbo_ = 0;
    size_t settledIndices_ = 0;
    std::vector<Stats> chunkStats_;
    std::vector<size_t> chunkVertices_, chunkIndices_;
    std::unique_ptr<WorkerPool> pool_;
    std::unordered_map<const MeshRenderer*, Kept> cache_;
    std::deque<Kept> debugKept_;  // for the debug spheres, in the order they are met
    size_t debugUsed_ = 0;
    // Lighting of this frame, and a count that changes whenever the lighting or the fog does.
    glm::vec3 toSun_{0, 1, 0}, sunColor_{1}, ambient_{0.5f}, fogColor_{0.7f};
    float fogStart_ = 0, fogEnd_ = 0;
    bool fog_ = false;
    uint64_t lighting_ = 1, fogged_ = 1;
    glm::vec3 camPos_{0};
    float pixelsPerUnit_ = 1;
    // What the last frame was made with, to tell whether this one needs the worker threads.
    static constexpr int kParallelChanges = 64;
    glm::vec3 lastCamPos_{0};
    float lastPixelsPerUnit_ = 0;
    uint64_t lastLighting_ = 0, lastFogged_ = 0;
    int lastChanged_ = 0;
    int64_t frame_ = 0;
    Stats stats_;
};

}  // namespace ls
