#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/video/MeshRenderer.h"
#include "platform/video/gl/FigurePoser.h"
#include "platform/video/gl/GlProgram.h"

namespace ls {

class Camera;

// Draws the 3D scene from the main camera: every active, enabled MeshRenderer as instanced primitives,
// lit by the sun and the ambient colour, with distance fog; then the debug-draw shapes over it.
// Needs a current GL context for its whole life.
class SceneRenderer {
public:
    struct Stats {
        int instances = 0;
        int culled = 0;
        int drawCalls = 0;
        int figures = 0;
    };

    SceneRenderer();
    ~SceneRenderer();

    // `shake` is a yaw and pitch in degrees added to the view.
    void Draw(Engine& engine, int width, int height, glm::vec2 shake, float realDelta);
    const Stats& stats() const { return stats_; }

    static constexpr int kMeshCount = 6;

private:
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emission;
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        float radius = 0;
        bool closed = true;
    };
    struct Blended {
        int mesh;
        float distance;
        Instance inst;
    };

    void Visit(GameObject* go, const glm::mat4& parent);
    void Add(int mesh, const glm::mat4& world, const glm::vec4& color, const glm::vec4& emission);
    bool Visible(const glm::vec3& centre, float radius) const;
    void DrawRange(int mesh, size_t first, size_t count);
    void DrawDebugLines(Engine& engine);

    std::unique_ptr<GlProgram> lit_, lines_;
    std::array<Mesh, kMeshCount> meshes_;
    GLuint instanceVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLint uViewProj_ = -1, uCamPos_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uFog_ = -1,
          uFogColor_ = -1, uLineViewProj_ = -1;

    std::array<std::vector<Instance>, kMeshCount> opaque_;
    std::vector<Blended> blended_;
    std::vector<Instance> upload_;
    std::unordered_map<const GameObject*, glm::mat4> poseOffsets_;
    FigurePoser poser_;
    std::array<glm::vec4, 6> planes_{};
    glm::vec3 camPos_{0};
    double time_ = 0;
    float realDelta_ = 0;
    int64_t frame_ = 0;
    Stats stats_;
};

}  // namespace ls
