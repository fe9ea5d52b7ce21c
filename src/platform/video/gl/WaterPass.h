#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/video/gl/GlProgram.h"
#include "platform/video/gl/StreamMesh.h"

namespace ls {

// Draws every live WaterSurface as a grid of a few metres a cell whose vertices the vertex shader moves
// with two slow swells and shades: the body colour from shallow at the banks to deep in the middle, the
// sky's colour taking over at grazing angles, ripples that shift the light as they travel, the sun's
// glints, and the scene's fog. All the work is per vertex, so a water pixel costs what any other does.
// Drawn see-through after the opaque scene, without depth writes.
class WaterPass {
public:
    WaterPass();
    ~WaterPass();
    WaterPass(const WaterPass&) = delete;
    WaterPass& operator=(const WaterPass&) = delete;

    // `planes`: the view's, pointing inwards; `seconds`: the scene's clock, which moves the waves. Leaves
    // its program and vertex array bound. The number of surfaces with cells in view.
    int Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
             const std::array<glm::vec4, 6>& planes, double seconds);
    int Triangles() const { return triangles_; }  // of the last Draw

private:
    struct Vertex {
        glm::vec4 pos;  // rest position; w: 0 along the middle, 1 at the banks
        uint32_t deep, shallow;
        float wave;
    };
    std::unique_ptr<GlProgram> program_;
    GLint uViewProj_ = -1, uCam_ = -1, uToSun_ = -1, uSun_ = -1, uHorizon_ = -1, uZenith_ = -1,
          uFogColor_ = -1, uFog_ = -1, uTime_ = -1;
    StreamMesh mesh_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<uint32_t> remap_;  // grid corner to vertex, per surface
    int triangles_ = 0;
};

}  // namespace ls
