#include "platform/video/gl/BlobShadowPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/video/BlobShadow.h"
#include "platform/video/Camera.h"

namespace ls {

namespace {

constexpr int kSegments = 8, kSmallSegments = 6;
// Discs under this many pixels in radius are left out; under kSmallRadiusPx they are a plain fan.
constexpr float kMinRadiusPx = 4.0f, kSmallRadiusPx = 16.0f;
// The inner ring, as a share of the radius, and its darkness as a share of the centre's: a falloff that
// reads as soft rather than as a cone.
constexpr float kInner = 0.5f, kInnerShade = 0.75f;
// Lifted off the ground against depth fighting at a distance.
constexpr float kLift = 0.03f;

uint32_t Shade(float alpha) {
    return static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24;
}

}  // namespace

BlobShadowPass::BlobShadowPass() {
    program_ = std::make_unique<GlProgram>(kVertexColourVertex, kVertexColourFragment);
    uViewProj_ = program_->Uniform("uViewProj");
    mesh_.Bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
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
        if (vertices_.size() + 2 * kSegments + 1 > 65535) break;
        const auto base = static_cast<uint16_t>(vertices_.size());
        const glm::vec3 c = d.centre + glm::vec3(0, kLift, 0);
        vertices_.push_back({c, Shade(alpha)});
        // Small on screen, a plain fan with its falloff straight to the rim reads the same.
        const bool small = d.radius * pixelsPerUnit < kSmallRadiusPx * distance;
        const int segments = small ? kSmallSegments : kSegments;
        for (int i = 0; i < segments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 dir(std::cos(a), 0, std::sin(a));
            if (!small) vertices_.push_back({c + dir * (d.radius * kInner), Shade(alpha * kInnerShade)});
            vertices_.push_back({c + dir * d.radius, 0u});
        }
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % segments;
            if (small) {
                for (int k : {0, 1 + j, 1 + i}) indices_.push_back(static_cast<uint16_t>(base + k));
                continue;
            }
            const auto in0 = static_cast<uint16_t>(base + 1 + 2 * i), out0 = static_cast<uint16_t>(in0 + 1);
            const auto in1 = static_cast<uint16_t>(base + 1 + 2 * j), out1 = static_cast<uint16_t>(in1 + 1);
            for (uint16_t k : {base, in1, in0, in0, in1, out1, in0, out1, out0}) indices_.push_back(k);
        }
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
