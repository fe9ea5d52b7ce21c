#include "platform/video/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/Animator.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/video/Camera.h"
#include "platform/video/gl/PrimitiveMesh.h"

namespace ls {

namespace {

// Lighting is worked out per vertex: the primitives are flat or smooth enough, and the software
// renderer spends far less on vertices than on pixels.
const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    vec3 invScale2 = 1.0 / max(vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz)), vec3(1e-8));
    vec3 n = normalize(mat3(m) * (aNormal * invScale2));
    float sun = max(dot(n, uSunDir), 0.0);
    float sky = 0.8 + 0.2 * n.y;
    vec3 lit = iColor.rgb * (uAmbient * sky + uSunColor * sun * 0.85) + iEmission.rgb;
    float fog = 0.0;
    if (uFog.z > 0.5) fog = clamp((distance(world.xyz, uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, fog), iColor.a);
    gl_Position = uViewProj * world;
}
)";
const char* kLitFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";
const char* kLineVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

struct LineVertex {
    glm::vec3 pos;
    glm::vec4 color;
};

glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

SceneRenderer::SceneRenderer() {
    lit_ = std::make_unique<GlProgram>(kLitVs, kLitFs);
    lines_ = std::make_unique<GlProgram>(kLineVs, kLitFs);
    uViewProj_ = lit_->Uniform("uViewProj");
    uCamPos_ = lit_->Uniform("uCamPos");
    uSunDir_ = lit_->Uniform("uSunDir");
    uSunColor_ = lit_->Uniform("uSunColor");
    uAmbient_ = lit_->Uniform("uAmbient");
    uFog_ = lit_->Uniform("uFog");
    uFogColor_ = lit_->Uniform("uFogColor");
    uLineViewProj_ = lines_->Uniform("uViewProj");

    glGenBuffers(1, &instanceVbo_);
    for (int i = 0; i < kMeshCount; ++i) {
        const PrimitiveMesh pm = PrimitiveMesh::Make(static_cast<PrimitiveType>(i));
        Mesh& m = meshes_[i];
        m.indexCount = static_cast<GLsizei>(pm.indices.size());
        m.radius = pm.boundingRadius;
        m.closed = pm.closed;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pm.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
                     pm.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex),
                              reinterpret_cast<void*>(offsetof(PrimitiveMesh::Vertex, normal)));
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pm.indices.size() * sizeof(uint16_t)),
                     pm.indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
}

bool SceneRenderer::Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void SceneRenderer::Add(int mesh, const glm::mat4& world, const glm::vec4& color, const glm::vec4& emission) {
    const glm::vec3 centre(world[3]);
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                            glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                            glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
    if (!Visible(centre, meshes_[mesh].radius * scale)) {
        ++stats_.culled;
        return;
    }
    if (color.a >= 0.999f)
        opaque_[mesh].push_back({world, color, emission});
    else if (color.a > 0.002f)
        blended_.push_back({mesh, glm::distance(centre, camPos_), {world, color, emission}});
}

void SceneRenderer::Visit(GameObject* go, const glm::mat4& parent) {
    if (!go->activeSelf()) return;
    const Transform& t = go->transform();
    glm::mat4 local = glm::mat4_cast(t.localRotation);
    local[0] *= t.localScale.x;
    local[1] *= t.localScale.y;
    local[2] *= t.localScale.z;
    local[3] = glm::vec4(t.localPosition, 1.0f);
    if (!poseOffsets_.empty())
        if (auto it = poseOffsets_.find(go); it != poseOffsets_.end()) local = it->second * local;
    const glm::mat4 world = parent * local;
    for (const auto& c : go->Components()) {
        const std::type_info& type = typeid(*c);
        if (type == typeid(MeshRenderer)) {
            if (!c->enabled()) continue;
            const auto& r = static_cast<const MeshRenderer&>(*c);
            const Material* m = r.sharedMaterial().get();
            static const Material kDefault;
            if (!m) m = &kDefault;
            const glm::vec4 emission = m->Emits() ? glm::vec4(m->emissionColor.r, m->emissionColor.g, m->emissionColor.b, 0)
                                                  : glm::vec4(0);
            Add(static_cast<int>(r.shape), world, ToVec(m->color), emission);
        } else if (type == typeid(Animator)) {
            if (!c->enabled()) continue;
            poser_.Apply(static_cast<const Animator&>(*c), go, time_, realDelta_, frame_, poseOffsets_);
            ++stats_.figures;
        }
    }
    for (Transform* ch : t.children()) Visit(ch->gameObject(), world);
}

void SceneRenderer::DrawRange(int mesh, size_t first, size_t count) {
    if (count == 0) return;
    const Mesh& m = meshes_[mesh];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = first * sizeof(Instance);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + col * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, emission)));
    if (m.closed)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
}

void SceneRenderer::Draw(Engine& engine, int width, int height, glm::vec2 shake, float realDelta) {
    stats_ = {};
    ++frame_;
    time_ = engine.time();
    realDelta_ = realDelta;
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color(0.08f, 0.09f, 0.1f, 1);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return;

    // The engine's frame is left-handed with +Z forward, so the view is the camera's inverse pose and the
    // projection a left-handed one.
    const Transform& ct = cam->transform();
    glm::quat rot = ct.rotation();
    if (shake != glm::vec2(0)) rot = rot * Quat::Euler(shake.y, shake.x, 0);
    camPos_ = ct.position();
    const glm::mat4 view = glm::mat4_cast(glm::conjugate(rot)) * glm::translate(glm::mat4(1), -camPos_);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)), aspect,
                                                 std::max(cam->nearClipPlane, 0.001f), cam->farClipPlane);
    const glm::mat4 vp = proj * view;
    // Frustum planes, pointing inwards, normalised.
    const glm::mat4 t = glm::transpose(vp);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));

    for (auto& list : opaque_) list.clear();
    blended_.clear();
    poseOffsets_.clear();
    for (GameObject* root : engine.RootObjects()) Visit(root, glm::mat4(1));
    poser_.Prune(frame_);

    // Solid debug spheres are drawn with the scene so they hide behind what is in front of them.
    DebugDraw* dd = engine.GetModule<DebugDraw>();
    if (dd && DebugDraw::Enabled())
        for (const DebugDraw::Shape& s : dd->Shapes())
            if (s.kind == DebugDraw::Kind::Sphere) {
                glm::mat4 m = glm::translate(glm::mat4(1), s.a) * glm::scale(glm::mat4(1), glm::vec3(s.b.x * 2));
                const glm::vec4 c = ToVec(s.color);
                Add(static_cast<int>(PrimitiveType::Sphere), m, {0, 0, 0, c.a}, {c.r, c.g, c.b, 0});
            }

    upload_.clear();
    std::array<std::pair<size_t, size_t>, kMeshCount> ranges{};
    for (int i = 0; i < kMeshCount; ++i) {
        ranges[i] = {upload_.size(), opaque_[i].size()};
        upload_.insert(upload_.end(), opaque_[i].begin(), opaque_[i].end());
    }
    std::sort(blended_.begin(), blended_.end(), [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
    const size_t blendedFirst = upload_.size();
    for (const Blended& b : blended_) upload_.push_back(b.inst);
    stats_.instances = static_cast<int>(upload_.size());

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    if (!upload_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data());

    glUseProgram(lit_->id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(uCamPos_, 1, glm::value_ptr(camPos_));
    glm::vec3 toSun = -RenderSettings::sunDirection;
    toSun = glm::length(toSun) > 0 ? glm::normalize(toSun) : glm::vec3(0, 1, 0);
    glUniform3fv(uSunDir_, 1, glm::value_ptr(toSun));
    const Color& sc = RenderSettings::sunColor;
    const Color& ac = RenderSettings::ambientColor;
    const Color& fc = RenderSettings::fogColor;
    glUniform3f(uSunColor_, sc.r, sc.g, sc.b);
    glUniform3f(uAmbient_, ac.r, ac.g, ac.b);
    glUniform3f(uFog_, RenderSettings::fogStart, RenderSettings::fogEnd, RenderSettings::fog ? 1.0f : 0.0f);
    glUniform3f(uFogColor_, fc.r, fc.g, fc.b);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind counter-clockwise seen from outside in a right-handed sense; through a left-handed view
    // that shows as clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (int i = 0; i < kMeshCount; ++i) DrawRange(i, ranges[i].first, ranges[i].second);

    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Runs of one mesh, far to near.
        size_t i = 0;
        while (i < blended_.size()) {
            size_t j = i + 1;
            while (j < blended_.size() && blended_[j].mesh == blended_[i].mesh) ++j;
            DrawRange(blended_[i].mesh, blendedFirst + i, j - i);
            i = j;
        }
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);

    if (dd && DebugDraw::Enabled()) {
        glUseProgram(lines_->id());
        glUniformMatrix4fv(uLineViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
        DrawDebugLines(engine);
    }
    glBindVertexArray(0);
}

void SceneRenderer::DrawDebugLines(Engine& engine) {
    const DebugDraw* dd = engine.GetModule<DebugDraw>();
    std::vector<LineVertex> v;
    auto line = [&](glm::vec3 a, glm::vec3 b, glm::vec4 c) {
        v.push_back({a, c});
        v.push_back({b, c});
    };
    for (const DebugDraw::Shape& s : dd->Shapes()) {
        const glm::vec4 c = ToVec(s.color);
        switch (s.kind) {
            case DebugDraw::Kind::Line: line(s.a, s.b, c); break;
            case DebugDraw::Kind::WireSphere: {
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
                const glm::vec3 h = s.b * 0.5f;
                for (int i = 0; i < 4; ++i) {
                    const float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
                    line(s.a + glm::vec3(sx, sy, -1) * h, s.a + glm::vec3(sx, sy, 1) * h, c);
                    line(s.a + glm::vec3(sx, -1, sy) * h, s.a + glm::vec3(sx, 1, sy) * h, c);
                    line(s.a + glm::vec3(-1, sx, sy) * h, s.a + glm::vec3(1, sx, sy) * h, c);
                }
                break;
            }
            case DebugDraw::Kind::Sphere: break;
        }
    }
    if (v.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

}  // namespace ls
