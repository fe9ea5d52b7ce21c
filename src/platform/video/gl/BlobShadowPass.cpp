#include "platform/video/gl/BlobShadowPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/video/BlobShadow.h"
#include "platform/video/Camera.h"

namespace ls {

namespace {

// Each disc is one square on the ground; its darkness falls off with the square of the distance from the
// centre, worked out per pixel: two triangles a disc instead of a fan of rings, and a rim without corners.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aDisc;
uniform mat4 uViewProj;
out vec3 vDisc;
void main() { vDisc = aDisc; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

// x and y: the place on the disc, its rim at length 1; z: the centre's darkness. At half the radius the
// shade is three quarters of the centre's, nothing at the rim: a falloff that reads as soft.
const char* kFs = R"(#version 300 es
precision mediump float;
in vec3 vDisc;
out vec4 oColor;
void main() { oColor = vec4(0.0, 0.0, 0.0, vDisc.z * max(1.0 - dot(vDisc.xy, vDisc.xy), 0.0)); }
)";

// Discs under this many pixels in radius are left out.
constexpr float kMinRadiusPx = 4.0f;
// Lifted off the ground against depth fighting at a distance.
constexpr float kLift = 0.03f;

}  // namespace

BlobShadowPass::BlobShadowPass() {
    program_ = std::make_unique<GlProgram>(kVs, kFs);
    uViewProj_ = program_->Uniform("uViewProj");
    mesh_.Bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, disc)));
    glBindVertexArray(0);
}

BlobShadowPass::~BlobShadowPass() = default;

int BlobShadowPass::Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                         const std::array<glm::vec4, 6>& planes, float pixelsPerUnit) {
    vertices_.clear();
    indices_.clear();
    const bool fog = RenderSettings::fog;
    const float fogStart = RenderSettings::fogStart;
    const float fogScale = 1.0f / std::max(RenderSettings::fogEnd - fogStart, 0.001f);
    int drawn = 0;
    triangles_ = 0;
    for (const BlobShadow* b : BlobShadow::Live()) {
        const BlobShadow::Disc d = b->Ground();
        if (d.radius <= 0 || d.strength <= 0) continue;
        // A disc a few pixels across is not worth its triangles.
        const float distance = glm::distance(d.centre, cameraPosition);
        if (d.radius * pixelsPerUnit < kMinRadiusPx * distance) continue;
        bool inView = true;
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), d.centre) + p.w < -d.radius) inView = false;
        if (!inView) continue;
        float alpha = d.strength;
        if (fog) alpha *= 1.0f - std::clamp((distance - fogStart) * fogScale, 0.0f, 1.0f);
        if (alpha < 0.06f) continue;
        // Sixteen-bit indices: start a new batch rather than overflow (never near with a map's props).
        if (vertices_.size() + 4 > 65535) break;
        const auto base = static_cast<uint16_t>(vertices_.size());
        const glm::vec3 c = d.centre + glm::vec3(0, kLift, 0);
        for (const glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            vertices_.push_back({c + glm::vec3(corner.x, 0, corner.y) * d.radius, {corner, alpha}});
        for (int k : {0, 2, 1, 0, 3, 2}) indices_.push_back(static_cast<uint16_t>(base + k));
        ++drawn;
    }
    triangles_ = static_cast<int>(indices_.size() / 3);
    if (indices_.empty()) return 0;
    glUseProgram(program_->id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glEnable(GL_BLEND);
    // Darken the colour; leave the destination alpha alone.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    mesh_.Draw(vertices_, indices_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return drawn;
}

}  // namespace ls
