#include "platform/video/gl/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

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

constexpr int kSunSegments = 16;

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
    colors_.clear();
    const uint32_t haze = Pack(sky.horizon);
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c) {
            const glm::vec2 ndc(-1.0f + 2.0f * static_cast<float>(c) / kColumns,
                                -1.0f + 2.0f * static_cast<float>(r) / kRows);
            // The direction through this corner of the screen: from the camera to the far plane.
            const glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 dir = glm::vec3(far) / far.w - cameraPosition;
            const glm::vec3 color = sky.At(dir);
            const uint32_t rgba = Pack(color);
            vertices_.push_back({ndc, rgba});
            flat_.push_back(rgba == haze);
            colors_.push_back(color);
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
    AddSun(sky, viewProjection, cameraPosition);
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

glm::vec3 SkyPass::GridAt(glm::vec2 ndc) const {
    const glm::vec2 at =
        (glm::clamp(ndc, glm::vec2(-1), glm::vec2(1)) + 1.0f) * 0.5f * glm::vec2(kColumns, kRows);
    const int c = std::min(static_cast<int>(at.x), kColumns - 1),
              r = std::min(static_cast<int>(at.y), kRows - 1);
    const float u = at.x - static_cast<float>(c), v = at.y - static_cast<float>(r);
    const size_t a = static_cast<size_t>(r * (kColumns + 1) + c), b = a + 1;
    const size_t d = a + kColumns + 1, e = d + 1;
    // The cell's two triangles, (a, b, e) and (a, e, d), each blend their corners linearly.
    if (u >= v) return colors_[a] + u * (colors_[b] - colors_[a]) + v * (colors_[e] - colors_[b]);
    return colors_[a] + v * (colors_[d] - colors_[a]) + u * (colors_[e] - colors_[d]);
}

void SkyPass::AddSun(const SkyGradient& sky, const glm::mat4& viewProjection,
                     const glm::vec3& cameraPosition) {
    constexpr size_t kRings = std::size(SkyGradient::kPatchRings);
    const glm::vec4 clip = viewProjection * glm::vec4(cameraPosition + sky.toSun * 100.0f, 1.0f);
    if (clip.w <= 1e-4f) return;
    const glm::vec2 centre = glm::vec2(clip) / clip.w;
    // Round on the screen, however far off the view's centre: its size from the view's own spread.
    const glm::mat4 inverse = glm::inverse(viewProjection);
    auto ray = [&](glm::vec2 ndc) {
        const glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        return glm::normalize(glm::vec3(far) / far.w - cameraPosition);
    };
    const glm::vec3 mid = ray({0, 0});
    auto spread = [&](glm::vec2 edge) {
        const float c = std::clamp(glm::dot(mid, ray(edge)), -1.0f, 1.0f);
        return std::sqrt(std::max(1.0f - c * c, 1e-8f)) / std::max(c, 1e-4f);  // tan of the angle
    };
    const glm::vec2 perTan(1.0f / spread({1, 0}), 1.0f / spread({0, 1}));
    const float reach = std::tan(glm::radians(SkyGradient::kPatchRings[kRings - 1]));
    if (centre.x + reach * perTan.x < -1 || centre.x - reach * perTan.x > 1 ||
        centre.y + reach * perTan.y < -1 || centre.y - reach * perTan.y > 1)
        return;
    const auto first = static_cast<uint16_t>(vertices_.size());
    const uint32_t disc = Pack(sky.Disc());
    vertices_.push_back({centre, disc});
    for (size_t ring = 0; ring < kRings; ++ring) {
        const glm::vec2 radius = std::tan(glm::radians(SkyGradient::kPatchRings[ring])) * perTan;
        for (int k = 0; k < kSunSegments; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kSunSegments;
            const glm::vec2 ndc = centre + radius * glm::vec2(std::cos(a), std::sin(a));
            // The disc inside the first ring; the outer ring takes what the grid shows there, so the fan
            // meets it without a seam.
            const uint32_t rgba = ring == 0            ? disc
                                  : ring + 1 == kRings ? Pack(GridAt(ndc))
                                                       : Pack(sky.Around(ray(ndc)));
            vertices_.push_back({ndc, rgba});
        }
    }
    auto at = [&](size_t ring, int k) {
        return static_cast<uint16_t>(first + 1 + ring * kSunSegments + static_cast<size_t>(k % kSunSegments));
    };
    for (int k = 0; k < kSunSegments; ++k)
        for (uint16_t i : {first, at(0, k), at(0, k + 1)}) indices_.push_back(i);
    for (size_t ring = 1; ring < kRings; ++ring)
        for (int k = 0; k < kSunSegments; ++k)
            for (uint16_t i : {at(ring - 1, k), at(ring, k), at(ring, k + 1), at(ring - 1, k),
                               at(ring, k + 1), at(ring - 1, k + 1)})
                indices_.push_back(i);
}

}  // namespace ls
