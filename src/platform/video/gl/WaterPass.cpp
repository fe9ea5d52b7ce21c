/*
 * Gathers all the water in view into one mesh on the CPU at each Draw and leaves the waves and the
 * lighting to the vertex shader. The constructor fixes the attribute layout that Vertex and the
 * shader share. Draw then cuts each live surface into cells, drops those outside the view and
 * appends the rest to common vertex and index lists, so that one call to mesh_.Draw covers every
 * surface. When no cell is left it returns before it touches any GL state.
 */
#include "platform/video/gl/WaterPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Transform.h"
#include "platform/video/Camera.h"
#include "platform/video/SkyGradient.h"
#include "platform/video/WaterSurface.h"

namespace ls {

namespace {

// Two slow swells move the surface; the ripples are too small to move it visibly and only tilt it, which
// is what the light shows.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aDeep;
layout(location = 2) in vec4 aShallow;
layout(location = 3) in float aWave;
uniform mat4 uViewProj;
uniform vec3 uCam, uToSun, uSun, uHorizon, uZenith, uFogColor;
uniform vec3 uFog;
uniform float uTime;
out vec4 vColor;
void main() {
    vec3 p = aPos.xyz;
    float p1 = p.x * 0.21 + p.z * 0.13 + uTime * 1.1;
    float p2 = -p.x * 0.11 + p.z * 0.29 + uTime * 0.8;
    float p3 = p.x * 0.83 + p.z * 0.57 + uTime * 2.3;
    float p4 = -p.x * 0.61 + p.z * 0.97 + uTime * 1.9;
    float c1 = cos(p1), c2 = cos(p2), c3 = cos(p3), c4 = cos(p4);
    p.y += aWave * (0.6 * sin(p1) + 0.4 * sin(p2));
    float dx = aWave * (0.126 * c1 - 0.044 * c2) + 0.06 * (0.83 * c3 - 0.61 * c4);
    float dz = aWave * (0.078 * c1 + 0.116 * c2) + 0.06 * (0.57 * c3 + 0.97 * c4);
    vec3 n = normalize(vec3(-dx, 1.0, -dz));
    vec3 v = normalize(uCam - p);
    float f = 1.0 - max(dot(n, v), 0.0);
    f = f * f;
    f = 0.04 + 0.8 * f * f;
    vec3 r = reflect(-v, n);
    vec3 sky = mix(uHorizon, uZenith, clamp(r.y * 1.4, 0.0, 1.0));
    float middle = 1.0 - aPos.w * aPos.w;
    vec4 body = mix(aShallow, aDeep, smoothstep(0.0, 0.85, middle));
    float lit = 0.6 + 0.4 * max(dot(n, uToSun), 0.0);
    // 0 in the troughs of the ripples, 1 on their crests, which catch the light of the sky.
    float ripple = 0.5 + 0.25 * (c3 + c4);
    float crest = ripple * ripple;
    crest *= crest;
    vec3 col = mix(body.rgb * lit * (0.88 + 0.24 * ripple), sky, f) + sky * (0.22 * crest);
    float s = max(dot(r, uToSun), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;
    col += uSun * s;
    float a = max(mix(body.a, 1.0, f), s);
    if (uFog.z > 0.5) {
        float fo = clamp((distance(p, uCam) - uFog.x) * uFog.y, 0.0, 1.0);
        col = mix(col, uFogColor, fo);
        a = mix(a, 1.0, fo);
    }
    vColor = vec4(col, a);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Metres per grid cell, and the most cells along a side.
constexpr float kCell = 3.5f;
// With cells of 3.5 m the limit is reached at 160 * 3.5 = 560 m; a longer side gets larger cells
// instead of more of them. It also bounds one surface to 161 * 161 = 25921 vertices.
constexpr int kMaxCells = 160;

// Red goes in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b,
// a, the order the attribute reads them in. The clamp keeps an out-of-range channel from spilling
// into its neighbour, and the added half rounds: 0.5 becomes 127.5 + 0.5 = 128.
uint32_t Pack(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// GL ignores a location of -1, so a uniform the linker dropped does no harm here.
void Set(GLint u, const glm::vec3& v) {
    glUniform3fv(u, 1, glm::value_ptr(v));
}

}  // namespace

WaterPass::WaterPass() {
    program_ = std::make_unique<GlProgram>(kVs, kVertexColourFragment);
    uViewProj_ = program_->Uniform("uViewProj");
    uCam_ = program_->Uniform("uCam");
    uToSun_ = program_->Uniform("uToSun");
    uSun_ = program_->Uniform("uSun");
    uHorizon_ = program_->Uniform("uHorizon");
    uZenith_ = program_->Uniform("uZenith");
    uFogColor_ = program_->Uniform("uFogColor");
    uFog_ = program_->Uniform("uFog");
    uTime_ = program_->Uniform("uTime");
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // glVertexAttribPointer takes the array buffer bound at that moment, so the mesh is bound
    // before the layout is described.
    mesh_.Bind();
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // GL_TRUE maps the bytes 0..255 back to 0..1, undoing Pack.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, deep)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, shallow)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, wave)));
    glBindVertexArray(0);
}

WaterPass::~WaterPass() = default;

int WaterPass::Draw(const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                    const std::array<glm::vec4, 6>& planes, double seconds) {
    // Reset before any return, so Triangles() gives 0 when nothing is drawn.
    triangles_ = 0;
    if (WaterSurface::Live().empty()) return 0;
    vertices_.clear();
    indices_.clear();
    int drawn = 0;
    for (const WaterSurface* w : WaterSurface::Live()) {
        if (w->size.x <= 0 || w->size.y <= 0) continue;
        const glm::mat4 m = w->transform().localToWorldMatrix();
        // The length of a matrix column is the world scale along that local axis, so both sizes
        // are in metres. A width of 20 at scale 2 gives 40 m, and 40 / 3.5 = 11.4 is rounded up to
        // 12 cells.
        const float across = glm::length(glm::vec3(m[0])) * w->size.x;
        const float along = glm::length(glm::vec3(m[2])) * w->size.y;
        const int nx = std::clamp(static_cast<int>(std::ceil(across / kCell)), 1, kMaxCells);
        const int nz = std::clamp(static_cast<int>(std::ceil(along / kCell)), 1, kMaxCells);
        const uint32_t deep = Pack(w->deepColor), shallow = Pack(w->shallowColor);
        // The grid is centred on the transform: u and v run from -0.5 to 0.5, and |v| * 2 is 1 at
        // both ends of local z, the banks, and 0 halfway between. A grid a single cell deep has
        // bank corners only and so shows just the shallow colour.
        auto at = [&](int x, int z) {
            const float u = static_cast<float>(x) / static_cast<float>(nx) - 0.5f;
            const float v = static_cast<float>(z) / static_cast<float>(nz) - 0.5f;
            return glm::vec4(glm::vec3(m * glm::vec4(u * w->size.x, 0, v * w->size.y, 1)),
                             std::abs(v) * 2.0f);
        };
        // Only the cells in view, and the corners they use: a long river is mostly out of sight.
        const float reach = 0.5f * std::sqrt(across * across / static_cast<float>(nx * nx) +
                                             along * along / static_cast<float>(nz * nz)) +
                            w->waveHeight;
        // UINT32_MAX marks a corner that has no vertex yet. The table is refilled for each surface
        // because its slots are positions in that surface's own grid.
        remap_.assign(static_cast<size_t>((nx + 1) * (nz + 1)), UINT32_MAX);
        // Adds a corner's vertex on first use and returns the same index afterwards, so up to four
        // cells share it. Indices count from the start of the common list and need no offset per
        // surface.
        auto corner = [&](int x, int z) {
            uint32_t& slot = remap_[static_cast<size_t>(z * (nx + 1) + x)];
            if (slot == UINT32_MAX) {
                slot = static_cast<uint32_t>(vertices_.size());
                vertices_.push_back({at(x, z), deep, shallow, w->waveHeight});
            }
            return slot;
        };
        const size_t before = indices_.size();
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                const glm::vec3 centre = 0.5f * (glm::vec3(at(x, z)) + glm::vec3(at(x + 1, z + 1)));
                // The planes point inwards, so a negative result is outside. A cell is dropped
                // only when its centre lies further out than `reach`, half the cell's diagonal
                // plus the highest wave: a 3 by 4 m cell with waves of 0.2 m gives 2.5 + 0.2 =
                // 2.7. This needs planes with unit normals. The swells' weights, 0.6 and 0.4, add
                // up to 1, so waveHeight does bound the movement.
                bool inView = true;
                for (const glm::vec4& p : planes)
                    if (glm::dot(glm::vec3(p), centre) + p.w < -reach) inView = false;
                if (!inView) continue;
                const uint32_t a = corner(x, z), b = corner(x + 1, z), c = corner(x, z + 1),
                               d = corner(x + 1, z + 1);
                // Two triangles that share the diagonal from a to d, both counter-clockwise seen
                // from the surface's upper side.
                for (uint32_t i : {a, c, d, a, d, b}) indices_.push_back(i);
            }
        if (indices_.size() > before) ++drawn;
    }
    triangles_ = static_cast<int>(indices_.size() / 3);
    if (indices_.empty()) return 0;
    const SkyGradient sky = SkyGradient::FromSettings();
    const Color& fog = RenderSettings::fogColor;
    glUseProgram(program_->id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    Set(uCam_, cameraPosition);
    Set(uToSun_, sky.toSun);
    Set(uSun_, sky.sun);
    Set(uHorizon_, sky.horizon);
    Set(uZenith_, sky.zenith);
    Set(uFogColor_, {fog.r, fog.g, fog.b});
    // Start, one over the range, and the switch the shader compares with 0.5. Fog from 50 to 150 m
    // gives 0.01, so a point at 100 m is (100 - 50) * 0.01 = 0.5 fogged. The lower limit avoids a
    // division by zero when start and end coincide.
    Set(uFog_,
        {RenderSettings::fogStart, 1.0f / std::max(RenderSettings::fogEnd - RenderSettings::fogStart, 0.001f),
         RenderSettings::fog ? 1.0f : 0.0f});
    // Kept small, so the shader's float keeps its precision over a long run.
    glUniform1f(uTime_, static_cast<float>(std::fmod(seconds, 3600.0)));
    glEnable(GL_BLEND);
    // Colour blends by the source's alpha, while alpha itself adds up as coverage, so a target
    // that is already opaque stays at 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    mesh_.Draw(vertices_, indices_);
    // Turned on again because a depth clear obeys the mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return drawn;
}

}  // namespace ls
