#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/video/gl/GlProgram.h"
#include "platform/video/gl/StreamMesh.h"

namespace ls {

// Darkens the ground under every live BlobShadow with a soft disc: a square whose alpha falls from the
// centre to nothing at the rim, faded with the fog as the scene is. Drawn over the opaque scene with
// depth testing and no depth writes, nudged towards the camera so it does not fight the ground.
class BlobShadowPass {
public:
    BlobShadowPass();
    ~BlobShadowPass();
    BlobShadowPass(const BlobShadowPass&) = delete;
    BlobShadowPass& operator=(const BlobShadowPass&) = delete;

    // `planes` are the view's, pointing inwards; `pixelsPerUnit` its screen pixels per world unit at
    // distance 1. Leaves its program and vertex array bound. The number of discs drawn.
    int Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
             const std::array<glm::vec4, 6>& planes, float pixelsPerUnit);
    int Triangles() const { return triangles_; }  // of the last Draw

private:
    struct Vertex {
        glm::vec3 pos;
        glm::vec3 disc;  // place on the disc (rim at length 1), and the centre's darkness
    };
    std::unique_ptr<GlProgram> program_;
    GLint uViewProj_ = -1;
    StreamMesh mesh_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    int triangles_ = 0;
};

}  // namespace ls
