/*
 * Turns the shapes collected by DebugDraw into one list of coloured line segments and draws it
 * with a single call. Draw rebuilds the list each time in vertices_, which keeps its memory
 * between frames, and uploads it through the vertex array the constructor set up. A GL context
 * must be current at construction, at each Draw and at destruction.
 */
#include "platform/video/gl/DebugLines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/debugdraw/DebugDraw.h"

namespace ls {

namespace {
// Clamps and rounds each channel to a byte, with 0.5 becoming 128. Red goes into the lowest bits,
// so on a little-endian machine the bytes lie in memory as r, g, b, a, the order the colour
// attribute reads.
uint32_t Pack(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}
}  // namespace

DebugLines::DebugLines() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
}

DebugLines::~DebugLines() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

bool DebugLines::Draw(const DebugDraw& dd) {
    vertices_.clear();
    auto line = [&](glm::vec3 a, glm::vec3 b, uint32_t c) {
        vertices_.push_back({a, c});
        vertices_.push_back({b, c});
    };
    for (const DebugDraw::Shape& s : dd.Shapes()) {
        const uint32_t c = Pack(s.color);
        switch (s.kind) {
            case DebugDraw::Kind::Line:
                line(s.a, s.b, c);
                break;
            case DebugDraw::Kind::WireSphere: {
                // Three circles, one in each axis plane, of 24 segments: 144 vertices a sphere.
                // The radius is in b.x.
                const int n = 24;
                const float r = s.b.x;
                for (int axis = 0; axis < 3; ++axis)
                    for (int i = 0; i < n; ++i) {
                        auto at = [&](int k) {
                            const float a = 6.2831853f * static_cast<float>(k) / n;
                            const float x = std::cos(a) * r, y = std::sin(a) * r;
                            if (axis == 0) return s.a + glm::vec3(x, y, 0);
                            if (axis == 1) return s.a + glm::vec3(x, 0, y);
                            return s.a + glm::vec3(0, x, y);
                        };
                        line(at(i), at(i + 1), c);
                    }
                break;
            }
            case DebugDraw::Kind::WireCube: {
                // b holds the full size, so half of it reaches each face. The four sign pairs each
                // give one edge along z, y and x, twelve in all.
                const glm::vec3 h = s.b * 0.5f;
                for (int i = 0; i < 4; ++i) {
                    const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
                    line(s.a + glm::vec3(sx, sy, -1) * h, s.a + glm::vec3(sx, sy, 1) * h, c);
                    line(s.a + glm::vec3(sx, -1, sy) * h, s.a + glm::vec3(sx, 1, sy) * h, c);
                    line(s.a + glm::vec3(-1, sx, sy) * h, s.a + glm::vec3(1, sx, sy) * h, c);
                }
                break;
            }
            case DebugDraw::Kind::Sphere:
                break;  // solid: drawn with the scene
        }
    }
    if (vertices_.empty()) return false;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    glDepthMask(GL_TRUE);
    return true;
}

}  // namespace ls
