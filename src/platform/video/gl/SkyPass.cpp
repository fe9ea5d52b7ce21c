#include "platform/video/gl/SkyPass.h"

#include <algorithm>
#include <cstddef>

#include "platform/video/SkyGradient.h"

namespace ls {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aNdc;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = vec4(aNdc, 1.0, 1.0); }
)";

// Rows are denser than columns: the gradient runs mostly up the screen.
constexpr int kColumns = 8, kRows = 20;

uint32_t Pack(const glm::vec3& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (255u << 24);
}

}  // namespace

SkyPass::SkyPass() {
    program_ = std::make_unique<GlProgram>(kVs, kVertexColourFragment);
    mesh_.Bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
}

SkyPass::~SkyPass() = default;

void SkyPass::Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition) {
    const SkyGradient sky = SkyGradient::FromSettings();
    const glm::mat4 inverse = glm::inverse(viewProjection);
    vertices_.clear();
    flat_.clear();
    const uint32_t haze = Pack(sky.horizon);
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            const glm::vec2 ndc(-1.0f + 2.0f * static_cast<float>(c) / kColumns,
                                -1.0f + 2.0f * static_cast<float>(r) / kRows);
            // The direction through this corner of the screen: from the camera to the far plane.
            const glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 dir = glm::vec3(far) / far.w - cameraPosition;
            const uint32_t rgba = Pack(sky.At(dir));
            vertices_.push_back({ndc, rgba});
            flat_.push_back(rgba == haze);
        }
    // The screen was cleared to the haze: only the cells that differ from it are drawn, which leaves out
    // everything below the horizon.
    indices_.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const auto a = static_cast<uint16_t>(r * (kColumns + 1) + c), b = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(a + kColumns + 1), e = static_cast<uint16_t>(d + 1);
            if (flat_[a] && flat_[b] && flat_[d] && flat_[e]) continue;
            for (uint16_t i : {a, b, e, a, e, d}) indices_.push_back(i);
        }
    triangles_ = static_cast<int>(indices_.size() / 3);
    if (indices_.empty()) return;
    glUseProgram(program_->id());
    // Drawn first, over nothing but the clear: no depth to read or write.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    mesh_.Draw(vertices_, indices_);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace ls
