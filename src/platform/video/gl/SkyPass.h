#pragma once
#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/video/gl/GlProgram.h"
#include "platform/video/gl/StreamMesh.h"

namespace ls {

struct SkyGradient;

// Paints the sky (SkyGradient) on a screen cleared to the haze (the fog colour), before the scene is
// drawn over it. The gradient is worked out on the CPU at the corners of a coarse grid over the screen and
// drawn as plain colour without depth; cells that are all haze (everything below the horizon) are left
// to the clear, so only the sky above the horizon costs anything. Where the sun is in view, a small fan
// round it (SkyGradient::kPatchRings) shows its disc and the core of its glow, its outer ring the colours
// the grid has there, so it joins the grid without a seam and without blending.
class SkyPass {
public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // `viewProjection` of the frame, on the screen cleared to the fog colour. Leaves depth testing on,
    // its program and vertex array bound.
    void Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition);
    int Triangles() const { return triangles_; }  // of the last Draw

private:
    struct Vertex {
        glm::vec2 ndc;
        uint32_t rgba;
    };
    // The grid's colour at a point of the screen, as its triangles blend it.
    glm::vec3 GridAt(glm::vec2 ndc) const;
    // Adds the fan round the sun when it reaches into the view.
    void AddSun(const SkyGradient& sky, const glm::mat4& viewProjection, const glm::vec3& cameraPosition);
    std::unique_ptr<GlProgram> program_;
    StreamMesh mesh_;
    std::vector<Vertex> vertices_;
    std::vector<bool> flat_;         // per vertex: the haze colour
    std::vector<glm::vec3> colors_;  // per grid vertex, before packing
    std::vector<uint16_t> indices_;
    int triangles_ = 0;
};

}  // namespace ls
