#include "platform/video/gl/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>

#include "platform/anim/Animator.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/ui/Canvas.h"
#include "platform/video/Camera.h"
#include "platform/video/gl/PrimitiveMesh.h"

namespace ls {

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
const char* kFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

struct LineVertex {
    glm::vec3 pos;
    uint32_t rgba;
};

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

uint32_t Pack(const glm::vec4& c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void ColourAttribs(GLsizei stride, size_t colourOffset) {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(colourOffset));
}

}  // namespace

SceneRenderer::SceneRenderer() {
    program_ = std::make_unique<GlProgram>(kVs, kFs);
    uViewProj_ = program_->Uniform("uViewProj");
    for (int i = 0; i < kMeshCount; ++i)
        meshes_[i] = i < 6 ? PrimitiveMesh::Make(static_cast<PrimitiveType>(i))
                           : PrimitiveMesh::Make(static_cast<PrimitiveType>(i - 6 + 1), true);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    ColourAttribs(sizeof(Vertex), offsetof(Vertex, rgba));
    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    ColourAttribs(sizeof(LineVertex), offsetof(LineVertex, rgba));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
}

void SceneRenderer::Expand(int mesh, const Instance& inst, Batch& out, bool cull, Scratch& sc) const {
    const PrimitiveMesh& pm = meshes_[mesh];
    const glm::mat4& m = inst.model;
    const size_t nv = pm.vertices.size();
    sc.world.resize(nv);
    for (size_t i = 0; i < nv; ++i) sc.world[i] = glm::vec3(m * glm::vec4(pm.vertices[i].position, 1.0f));
    sc.remap.assign(nv, -1);
    const size_t firstIndex = out.indices.size();
    // Keep the triangles that face the camera (all of them for open shapes); note which vertices they use.
    // A mirroring scale turns the winding over.
    const bool flipped = glm::determinant(glm::mat3(m)) < 0;
    for (size_t t = 0; t + 2 < pm.indices.size(); t += 3) {
        const uint16_t i0 = pm.indices[t], i1 = pm.indices[t + 1], i2 = pm.indices[t + 2];
        if (cull) {
            const glm::vec3& a = sc.world[i0];
            const float facing = glm::dot(glm::cross(sc.world[i1] - a, sc.world[i2] - a), camPos_ - a);
            if (flipped ? facing >= 0 : facing <= 0) continue;
        }
        for (uint16_t i : {i0, i1, i2}) {
            if (sc.remap[i] < 0) sc.remap[i] = -2;
            out.indices.push_back(i);
        }
    }
    if (out.indices.size() == firstIndex) return;

    const glm::mat3 m3(m);
    // The inverse transpose of a rotation times a scale, without the inverse: divide by the scale twice.
    const glm::vec3 inv2 =
        1.0f / glm::max(glm::vec3(glm::dot(m3[0], m3[0]), glm::dot(m3[1], m3[1]), glm::dot(m3[2], m3[2])),
                        glm::vec3(1e-12f));
    const glm::vec3 base(inst.color), emission(inst.emission);
    const glm::vec3 ambient = base * ambient_, sun = base * sunColor_ * 0.85f;
    const float alpha = inst.color.a;
    const float fogScale = 1.0f / std::max(fogEnd_ - fogStart_, 0.001f);
    auto next = static_cast<int32_t>(out.vertices.size());
    for (size_t i = 0; i < nv; ++i) {
        if (sc.remap[i] != -2) continue;
        sc.remap[i] = next++;
        const glm::vec3& world = sc.world[i];
        glm::vec3 n = m3 * (pm.vertices[i].normal * inv2);
        const float len2 = glm::dot(n, n);
        n = len2 > 0 ? n / std::sqrt(len2) : glm::vec3(0, 1, 0);
        const float direct = std::max(glm::dot(n, toSun_), 0.0f);
        glm::vec3 lit = ambient * (0.8f + 0.2f * n.y) + sun * direct + emission;
        if (fog_) {
            const float f = std::clamp((glm::distance(world, camPos_) - fogStart_) * fogScale, 0.0f, 1.0f);
            lit += (fogColor_ - lit) * f;
        }
        out.vertices.push_back({world, Pack(glm::vec4(lit, alpha))});
    }
    for (size_t k = firstIndex; k < out.indices.size(); ++k)
        out.indices[k] = static_cast<uint32_t>(sc.remap[out.indices[k]]);
}

void SceneRenderer::DrawBatch(const Batch& b, bool cull) {
    if (b.indices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
                 b.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                 b.indices.data(), GL_STREAM_DRAW);
    if (cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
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
    const float radius = meshes_[mesh].boundingRadius * scale;
    if (!Visible(centre, radius)) {
        ++stats_.culled;
        return;
    }
    const float distance = std::max(glm::distance(centre, camPos_), 0.01f);
    // Under about a pixel across it would only flicker; round shapes under about 14 pixels take the coarse
    // mesh.
    if (radius * pixelsPerUnit_ < 0.5f * distance) {
        ++stats_.culled;
        return;
    }
    if (mesh >= 1 && mesh <= 3 && radius * pixelsPerUnit_ < 7.0f * distance) mesh += 5;
    if (color.a >= 0.999f)
        opaque_[mesh].push_back({world, color, emission});
    else if (color.a > 0.002f)
        blended_.push_back({mesh, glm::distance(centre, camPos_), {world, color, emission}});
}

void SceneRenderer::Visit(GameObject* go, const glm::mat4& parent, bool inCanvas) {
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
            const glm::vec4 emission =
                m->Emits() ? glm::vec4(m->emissionColor.r, m->emissionColor.g, m->emissionColor.b, 0)
                           : glm::vec4(0);
            Add(static_cast<int>(r.shape), world, ToVec(m->color), emission);
        } else if (type == typeid(Canvas)) {
            if (!inCanvas && c->enabled()) {
                canvases_.push_back(static_cast<Canvas*>(c.get()));
                inCanvas = true;
            }
        } else if (type == typeid(Animator)) {
            if (!c->enabled()) continue;
            poser_.Apply(static_cast<const Animator&>(*c), go, time_, realDelta_, frame_, poseOffsets_);
            ++stats_.figures;
        }
    }
    for (Transform* ch : t.children()) Visit(ch->gameObject(), world, inCanvas);
}

void SceneRenderer::Draw(Engine& engine, int width, int height, glm::vec2 shake, float realDelta) {
    stats_ = {};
    walked_ = false;
    ++frame_;
    time_ = engine.time();
    realDelta_ = realDelta;
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color(0.08f, 0.09f, 0.1f, 1);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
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
    const glm::mat4 proj =
        glm::perspectiveLH_NO(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)), aspect,
                              std::max(cam->nearClipPlane, 0.001f), cam->farClipPlane);
    const glm::mat4 vp = proj * view;
    pixelsPerUnit_ = proj[1][1] * static_cast<float>(height) * 0.5f;
    // Frustum planes, pointing inwards, normalised.
    const glm::mat4 t = glm::transpose(vp);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));

    const double t0 = NowMs();
    for (auto& list : opaque_) list.clear();
    blended_.clear();
    poseOffsets_.clear();
    canvases_.clear();
    for (GameObject* root : engine.RootObjects()) Visit(root, glm::mat4(1), false);
    walked_ = true;
    poser_.Prune(frame_);

    // Solid debug spheres are drawn with the scene so they hide behind what is in front of them.
    DebugDraw* dd = engine.GetModule<DebugDraw>();
    if (dd && DebugDraw::Enabled())
        for (const DebugDraw::Shape& s : dd->Shapes())
            if (s.kind == DebugDraw::Kind::Sphere) {
                glm::mat4 m =
                    glm::translate(glm::mat4(1), s.a) * glm::scale(glm::mat4(1), glm::vec3(s.b.x * 2));
                const glm::vec4 c = ToVec(s.color);
                Add(static_cast<int>(PrimitiveType::Sphere), m, {0, 0, 0, c.a}, {c.r, c.g, c.b, 0});
            }

    toSun_ = -RenderSettings::sunDirection;
    toSun_ = glm::length(toSun_) > 0 ? glm::normalize(toSun_) : glm::vec3(0, 1, 0);
    sunColor_ = Rgb(RenderSettings::sunColor);
    ambient_ = Rgb(RenderSettings::ambientColor);
    fogColor_ = Rgb(RenderSettings::fogColor);
    fog_ = RenderSettings::fog;
    fogStart_ = RenderSettings::fogStart;
    fogEnd_ = RenderSettings::fogEnd;

    const double t1 = NowMs();
    // Closed shapes are built in chunks over the worker threads, each chunk its own batch; open ones
    // and the blended ones (which must stay sorted) here.
    if (!pool_) {
        const int hw = static_cast<int>(std::thread::hardware_concurrency());
        pool_ = std::make_unique<WorkerPool>(std::clamp(hw / 3, 0, 5));
        closed_.resize(static_cast<size_t>(pool_->size()) * 2);
        scratch_.resize(closed_.size() + 1);
    }
    work_.clear();
    for (int i = 0; i < kMeshCount; ++i)
        if (meshes_[i].closed)
            for (const Instance& inst : opaque_[i]) work_.push_back({i, &inst});
    const int chunks = work_.size() < 64 ? 1 : static_cast<int>(closed_.size());
    for (Batch& b : closed_) b.clear();
    auto build = [&](int c) {
        const size_t from = work_.size() * static_cast<size_t>(c) / static_cast<size_t>(chunks);
        const size_t to = work_.size() * static_cast<size_t>(c + 1) / static_cast<size_t>(chunks);
        for (size_t k = from; k < to; ++k)
            Expand(work_[k].first, *work_[k].second, closed_[c], true, scratch_[c]);
    };
    if (chunks == 1)
        build(0);
    else
        pool_->Run(chunks, build);
    open_.clear();
    blendedBatch_.clear();
    Scratch& sc = scratch_.back();
    for (int i = 0; i < kMeshCount; ++i)
        if (!meshes_[i].closed)
            for (const Instance& inst : opaque_[i]) Expand(i, inst, open_, false, sc);
    std::sort(blended_.begin(), blended_.end(),
              [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
    for (const Blended& b : blended_) Expand(b.mesh, b.inst, blendedBatch_, false, sc);
    for (const auto& list : opaque_) stats_.instances += static_cast<int>(list.size());
    stats_.instances += static_cast<int>(blended_.size());

    size_t indices = open_.indices.size() + blendedBatch_.indices.size();
    for (const Batch& b : closed_) indices += b.indices.size();
    stats_.triangles = static_cast<int>(indices / 3);
    const double t2 = NowMs();
    glUseProgram(program_->id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind counter-clockwise seen from outside in a right-handed sense; through a left-handed view
    // that shows as clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Back faces are already gone; the GL culling would only repeat the test. One upload, one draw.
    merged_.clear();
    for (const Batch& b : closed_) {
        const auto base = static_cast<uint32_t>(merged_.vertices.size());
        merged_.vertices.insert(merged_.vertices.end(), b.vertices.begin(), b.vertices.end());
        for (uint32_t i : b.indices) merged_.indices.push_back(base + i);
    }
    if (std::getenv("LS_DBG_AREA")) {
        for (int i = 0; i < kMeshCount; ++i) {
            std::vector<float> px;
            for (const Instance& inst : opaque_[i]) {
                const glm::vec3 c(inst.model[3]);
                const float sc = std::sqrt(std::max({glm::dot(glm::vec3(inst.model[0]), glm::vec3(inst.model[0])), glm::dot(glm::vec3(inst.model[1]), glm::vec3(inst.model[1])), glm::dot(glm::vec3(inst.model[2]), glm::vec3(inst.model[2]))}));
                px.push_back(meshes_[i].boundingRadius * sc * pixelsPerUnit_ / std::max(glm::distance(c, camPos_), 0.01f));
            }
            std::sort(px.begin(), px.end());
            std::fprintf(stderr, "mesh %d: %zu inst x %zu tris; px radius median %.1f p10 %.1f p90 %.1f\n", i, px.size(), meshes_[i].indices.size() / 3,
                px.empty() ? 0 : px[px.size() / 2], px.empty() ? 0 : px[px.size() / 10], px.empty() ? 0 : px[px.size() * 9 / 10]);
        }
        auto area = [&](const Batch& b) {
            const int W = 320, H = 180; long covered = 0; int clipped = 0;
            for (size_t k = 0; k + 2 < b.indices.size(); k += 3) {
                glm::vec2 p[3]; bool bad = false;
                for (int j = 0; j < 3; ++j) {
                    glm::vec4 c = vp * glm::vec4(b.vertices[b.indices[k + j]].pos, 1);
                    if (c.w < 0.01f) { bad = true; break; }
                    p[j] = (glm::vec2(c) / c.w * 0.5f + 0.5f) * glm::vec2(W, H);
                }
                if (bad) { ++clipped; continue; }
                const float d = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
                if (d == 0) continue;
                int x0 = std::max(0, (int)std::floor(std::min({p[0].x, p[1].x, p[2].x})));
                int x1 = std::min(W - 1, (int)std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
                int y0 = std::max(0, (int)std::floor(std::min({p[0].y, p[1].y, p[2].y})));
                int y1 = std::min(H - 1, (int)std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
                for (int y = y0; y <= y1; ++y) for (int x = x0; x <= x1; ++x) {
                    glm::vec2 q(x + 0.5f, y + 0.5f);
                    auto e = [&](glm::vec2 a, glm::vec2 bb) { return (bb.x - a.x) * (q.y - a.y) - (q.x - a.x) * (bb.y - a.y); };
                    float e0 = e(p[0], p[1]) / d, e1 = e(p[1], p[2]) / d, e2 = e(p[2], p[0]) / d;
                    if (e0 >= 0 && e1 >= 0 && e2 >= 0) ++covered;
                }
            }
            {
                std::vector<int> bins(20 * 12, 0);
                for (size_t k = 0; k + 2 < b.indices.size(); k += 3) {
                    glm::vec2 lo(1e9f), hi(-1e9f); bool bad = false;
                    for (int j = 0; j < 3; ++j) {
                        glm::vec4 c = vp * glm::vec4(b.vertices[b.indices[k + j]].pos, 1);
                        if (c.w < 0.01f) { bad = true; break; }
                        glm::vec2 q = (glm::vec2(c) / c.w * 0.5f + 0.5f) * glm::vec2(width, height);
                        lo = glm::min(lo, q); hi = glm::max(hi, q);
                    }
                    if (bad) continue;
                    for (int ty = std::max(0, (int)lo.y / 64); ty <= std::min(11, (int)hi.y / 64); ++ty)
                        for (int tx = std::max(0, (int)lo.x / 64); tx <= std::min(19, (int)hi.x / 64); ++tx) bins[ty * 20 + tx]++;
                }
                long sum = 0; int mx = 0; for (int v : bins) { sum += v; mx = std::max(mx, v); }
                std::fprintf(stderr, "bins sum %ld max %d\n", sum, mx);
                for (int ty = 11; ty >= 0; --ty) { for (int tx = 0; tx < 20; ++tx) std::fprintf(stderr, "%5d", bins[ty*20+tx]); std::fprintf(stderr, "\n"); }
            }
            std::fprintf(stderr, "tris %zu depthcomplexity %.2f nearclipped %d\n", b.indices.size() / 3, covered / double(W * H), clipped);
        };
        area(merged_); area(open_); area(blendedBatch_);
    }
    if (const char* sp = std::getenv("LS_DBG_SPLIT")) {
        const int n = std::atoi(sp);
        const Batch& b = merged_;
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)), b.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)), b.indices.data(), GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        const size_t tris = b.indices.size() / 3;
        for (int c = 0; c < n; ++c) {
            size_t from = tris * c / n, to = tris * (c + 1) / n;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((to - from) * 3), GL_UNSIGNED_INT, reinterpret_cast<void*>(from * 12));
            glFlush();
        }
    } else if (!std::getenv("LS_DBG_NOCLOSED")) DrawBatch(merged_, false);
    if (!std::getenv("LS_DBG_NOOPEN")) DrawBatch(open_, false);
    if (!blendedBatch_.indices.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatch(blendedBatch_, false);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CULL_FACE);

    if (dd && DebugDraw::Enabled()) DrawDebugLines(engine);
    stats_.collectMs = t1 - t0;
    stats_.buildMs = t2 - t1;
    stats_.submitMs = NowMs() - t2;
    glBindVertexArray(0);
}

void SceneRenderer::DrawDebugLines(Engine& engine) {
    const DebugDraw* dd = engine.GetModule<DebugDraw>();
    std::vector<LineVertex> v;
    auto line = [&](glm::vec3 a, glm::vec3 b, uint32_t c) {
        v.push_back({a, c});
        v.push_back({b, c});
    };
    for (const DebugDraw::Shape& s : dd->Shapes()) {
        const uint32_t c = Pack(ToVec(s.color));
        switch (s.kind) {
            case DebugDraw::Kind::Line:
                line(s.a, s.b, c);
                break;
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
            case DebugDraw::Kind::Sphere:
                break;
        }
    }
    if (v.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
}

}  // namespace ls
