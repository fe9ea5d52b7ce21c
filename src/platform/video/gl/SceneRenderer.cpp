#include "platform/video/gl/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>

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

// Triangles per draw under a software rasteriser: after each, its threads start on it while the main
// thread sets up the next.
constexpr size_t kTrianglesPerPiece = 1200;
constexpr size_t kMaxPieces = 10;
// What is kept for a renderer not seen for this many frames is let go.
constexpr int64_t kForgetAfterFrames = 300;

}  // namespace

SceneRenderer::SceneRenderer() {
    program_ = std::make_unique<GlProgram>(kVs, kFs);
    uViewProj_ = program_->Uniform("uViewProj");
    // A GPU gains nothing from a frame cut into flushed pieces, and a tiling one would store and load its
    // tiles at every flush.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    piecewise_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    for (int t = 0; t < 6; ++t) {
        fullMesh_[t] = t;
        meshes_.push_back(PrimitiveMesh::Make(static_cast<PrimitiveType>(t)));
    }
    for (int t = 0; t < 6; ++t) {
        const std::vector<int>& segments = PrimitiveMesh::Levels(static_cast<PrimitiveType>(t));
        for (size_t i = 0; i < segments.size(); ++i) {
            const float stray = 1.0f - std::cos(3.14159265f / static_cast<float>(segments[i]));
            levels_[t].push_back({kOutlineTolerancePx / stray, static_cast<int>(meshes_.size())});
            meshes_.push_back(PrimitiveMesh::Make(static_cast<PrimitiveType>(t), segments[i]));
        }
    }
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

void SceneRenderer::Prepare(const Instance& inst, bool cull, Kept& k, Stats& stats) const {
    const PrimitiveMesh& pm = meshes_[static_cast<size_t>(inst.mesh)];
    const size_t nv = pm.vertices.size();
    const glm::mat4& m = inst.model;
    const bool relight = k.mesh != inst.mesh || k.lighting != lighting_ || k.model != m ||
                         k.color != inst.color || k.emission != inst.emission;
    if (relight) {
        k.mesh = inst.mesh;
        k.lighting = lighting_;
        k.model = m;
        k.color = inst.color;
        k.emission = inst.emission;
        k.cut = false;
        k.world.resize(nv);
        k.lit.resize(nv);
        const glm::mat3 m3(m);
        // The inverse transpose of a rotation times a scale, without the inverse: divide by the scale
        // twice.
        const glm::vec3 inv2 =
            1.0f / glm::max(glm::vec3(glm::dot(m3[0], m3[0]), glm::dot(m3[1], m3[1]), glm::dot(m3[2], m3[2])),
                            glm::vec3(1e-12f));
        const glm::vec3 base(inst.color), emission(inst.emission);
        const glm::vec3 ambient = base * ambient_, sun = base * sunColor_ * 0.85f;
        for (size_t i = 0; i < nv; ++i) {
            k.world[i] = glm::vec3(m * glm::vec4(pm.vertices[i].position, 1.0f));
            glm::vec3 n = m3 * (pm.vertices[i].normal * inv2);
            const float len2 = glm::dot(n, n);
            n = len2 > 0 ? n / std::sqrt(len2) : glm::vec3(0, 1, 0);
            const float direct = std::max(glm::dot(n, toSun_), 0.0f);
            k.lit[i] = ambient * (0.8f + 0.2f * n.y) + sun * direct + emission;
        }
        ++stats.relit;
    }
    // Which triangles face the camera, and the fog, depend on where the camera is.
    const bool recut =
        !k.cut || k.culled != cull || k.fog != fogged_ || ((cull || fog_) && k.cutFrom != camPos_);
    if (!recut) {
        ++stats.reused;
        return;
    }
    k.cut = true;
    k.culled = cull;
    k.fog = fogged_;
    k.cutFrom = camPos_;
    ++stats.recut;
    thread_local std::vector<int32_t> remap;
    remap.assign(nv, -1);
    k.indices.clear();
    k.vertices.clear();
    // Keep the triangles that face the camera (all of them for open shapes); note which vertices they use.
    // A mirroring scale turns the winding over.
    const bool flipped = glm::determinant(glm::mat3(m)) < 0;
    for (size_t t = 0; t + 2 < pm.indices.size(); t += 3) {
        const uint16_t i0 = pm.indices[t], i1 = pm.indices[t + 1], i2 = pm.indices[t + 2];
        if (cull) {
            const glm::vec3& a = k.world[i0];
            const float facing = glm::dot(glm::cross(k.world[i1] - a, k.world[i2] - a), camPos_ - a);
            if (flipped ? facing >= 0 : facing <= 0) continue;
        }
        for (uint16_t i : {i0, i1, i2}) {
            remap[i] = -2;
            k.indices.push_back(i);
        }
    }
    if (k.indices.empty()) return;
    const float alpha = inst.color.a;
    const float fogScale = 1.0f / std::max(fogEnd_ - fogStart_, 0.001f);
    int32_t next = 0;
    for (size_t i = 0; i < nv; ++i) {
        if (remap[i] != -2) continue;
        remap[i] = next++;
        glm::vec3 lit = k.lit[i];
        if (fog_) {
            const float f =
                std::clamp((glm::distance(k.world[i], camPos_) - fogStart_) * fogScale, 0.0f, 1.0f);
            lit += (fogColor_ - lit) * f;
        }
        k.vertices.push_back({k.world[i], Pack(glm::vec4(lit, alpha))});
    }
    for (uint32_t& i : k.indices) i = static_cast<uint32_t>(remap[i]);
}

void SceneRenderer::Append(const Kept& k, Batch& out) {
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), k.vertices.begin(), k.vertices.end());
    for (uint32_t i : k.indices) out.indices.push_back(base + i);
}

void SceneRenderer::DrawBatch(const Batch& b) {
    if (b.indices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
                 b.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint32_t)),
                 b.indices.data(), GL_STREAM_DRAW);
    const size_t triangles = b.indices.size() / 3;
    const size_t pieces = piecewise_ ? std::clamp<size_t>(triangles / kTrianglesPerPiece, 1, kMaxPieces) : 1;
    for (size_t p = 0; p < pieces; ++p) {
        const size_t from = triangles * p / pieces, to = triangles * (p + 1) / pieces;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((to - from) * 3), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(from * 3 * sizeof(uint32_t)));
        if (piecewise_) glFlush();
        ++stats_.drawCalls;
    }
}

bool SceneRenderer::Visible(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

void SceneRenderer::Add(const MeshRenderer* owner, PrimitiveType type, const glm::mat4& world,
                        const glm::vec4& color, const glm::vec4& emission) {
    const auto t = static_cast<size_t>(type);
    const glm::vec3 centre(world[3]);
    const glm::vec3 axes2(glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                          glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                          glm::dot(glm::vec3(world[2]), glm::vec3(world[2])));
    const float scale = std::sqrt(std::max({axes2.x, axes2.y, axes2.z}));
    const float radius = meshes_[t].boundingRadius * scale;
    if (!Visible(centre, radius)) {
        ++stats_.culled;
        return;
    }
    const float distance = std::max(glm::distance(centre, camPos_), 0.01f);
    // Under about a pixel across it would only flicker.
    if (radius * pixelsPerUnit_ < 0.5f * distance) {
        ++stats_.culled;
        return;
    }
    // Round shapes take as few segments as keep their outline within the tolerance, judged at their
    // nearest point. A cylinder's outline is round only across its axis.
    int mesh = fullMesh_[t];
    if (!levels_[t].empty()) {
        const float round =
            type == PrimitiveType::Cylinder ? 0.5f * std::sqrt(std::max(axes2.x, axes2.z)) : 0.5f * scale;
        const float px = round * pixelsPerUnit_ / std::max(distance - radius, near_);
        for (const Level& l : levels_[t])
            if (px <= l.maxRadiusPx) {
                mesh = l.mesh;
                break;
            }
    }
    Kept* kept = nullptr;
    if (owner) {
        kept = &cache_[owner];
    } else {
        if (debugUsed_ == debugKept_.size()) debugKept_.emplace_back();
        kept = &debugKept_[debugUsed_++];
    }
    kept->seen = frame_;
    const Instance inst{world, color, emission, mesh, kept};
    if (color.a >= 0.999f)
        opaque_.push_back(inst);
    else if (color.a > 0.002f)
        blended_.push_back({distance, inst});
}

void SceneRenderer::Visit(GameObject* go, const glm::mat4& parent, bool inCanvas) {
    if (!go->activeSelf()) return;
    const Transform& t = go->transform();
    glm::mat4 local = glm::mat4_cast(t.localRotation());
    local[0] *= t.localScale().x;
    local[1] *= t.localScale().y;
    local[2] *= t.localScale().z;
    local[3] = glm::vec4(t.localPosition(), 1.0f);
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
                !m->keywords.empty() && m->Emits()
                    ? glm::vec4(m->emissionColor.r, m->emissionColor.g, m->emissionColor.b, 0)
                    : glm::vec4(0);
            Add(&r, r.shape, world, ToVec(m->color), emission);
        } else if (type == typeid(Canvas)) {
            if (!inCanvas && c->enabled()) {
                canvases_.push_back(static_cast<Canvas*>(c.get()));
                inCanvas = true;
            }
        }
    }
    for (Transform* ch : t.children()) Visit(ch->gameObject(), world, inCanvas);
}

void SceneRenderer::ForgetUnseen() {
    if (frame_ % 64 != 0) return;
    std::erase_if(cache_, [this](const auto& kv) { return kv.second.seen < frame_ - kForgetAfterFrames; });
}

void SceneRenderer::Draw(Engine& engine, int width, int height, glm::vec2 shake, float realDelta) {
    stats_ = {};
    walked_ = false;
    ++frame_;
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
    near_ = std::max(cam->nearClipPlane, 0.001f);
    const glm::mat4 view = glm::mat4_cast(glm::conjugate(rot)) * glm::translate(glm::mat4(1), -camPos_);
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)),
                                                 aspect, near_, cam->farClipPlane);
    const glm::mat4 vp = proj * view;
    pixelsPerUnit_ = proj[1][1] * static_cast<float>(height) * 0.5f;
    // Frustum planes, pointing inwards, normalised.
    const glm::mat4 t = glm::transpose(vp);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes_) p /= glm::length(glm::vec3(p));

    const double t0 = NowMs();
    opaque_.clear();
    blended_.clear();
    canvases_.clear();
    debugUsed_ = 0;
    for (GameObject* root : engine.RootObjects()) Visit(root, glm::mat4(1), false);
    walked_ = true;

    // Solid debug spheres are drawn with the scene so they hide behind what is in front of them.
    DebugDraw* dd = engine.GetModule<DebugDraw>();
    if (dd && DebugDraw::Enabled())
        for (const DebugDraw::Shape& s : dd->Shapes())
            if (s.kind == DebugDraw::Kind::Sphere) {
                glm::mat4 m =
                    glm::translate(glm::mat4(1), s.a) * glm::scale(glm::mat4(1), glm::vec3(s.b.x * 2));
                const glm::vec4 c = ToVec(s.color);
                Add(nullptr, PrimitiveType::Sphere, m, {0, 0, 0, c.a}, {c.r, c.g, c.b, 0});
            }

    glm::vec3 toSun = -RenderSettings::sunDirection;
    toSun = glm::length(toSun) > 0 ? glm::normalize(toSun) : glm::vec3(0, 1, 0);
    const glm::vec3 sunColor = Rgb(RenderSettings::sunColor), ambient = Rgb(RenderSettings::ambientColor);
    if (toSun != toSun_ || sunColor != sunColor_ || ambient != ambient_) {
        toSun_ = toSun;
        sunColor_ = sunColor;
        ambient_ = ambient;
        ++lighting_;
    }
    const glm::vec3 fogColor = Rgb(RenderSettings::fogColor);
    if (fogColor != fogColor_ || fog_ != RenderSettings::fog || fogStart_ != RenderSettings::fogStart ||
        fogEnd_ != RenderSettings::fogEnd) {
        fogColor_ = fogColor;
        fog_ = RenderSettings::fog;
        fogStart_ = RenderSettings::fogStart;
        fogEnd_ = RenderSettings::fogEnd;
        ++fogged_;
    }

    const double t1 = NowMs();
    // Everything kept is brought up to date in chunks over the worker threads; then the opaque
    // instances are copied into one batch, each chunk at its own place, and the blended ones (which must
    // stay sorted) into another.
    if (!pool_) {
        const int hw = static_cast<int>(std::thread::hardware_concurrency());
        pool_ = std::make_unique<WorkerPool>(std::clamp(hw / 3, 0, 5));
    }
    const size_t total = opaque_.size() + blended_.size();
    const int chunks = total < 64 ? 1 : pool_->size() * 2;
    chunkStats_.assign(static_cast<size_t>(chunks), Stats{});
    auto instance = [&](size_t i) -> const Instance& {
        return i < opaque_.size() ? opaque_[i] : blended_[i - opaque_.size()].inst;
    };
    auto prepare = [&](int c) {
        const size_t from = total * static_cast<size_t>(c) / static_cast<size_t>(chunks);
        const size_t to = total * static_cast<size_t>(c + 1) / static_cast<size_t>(chunks);
        for (size_t i = from; i < to; ++i) {
            const Instance& inst = instance(i);
            const bool cull = i < opaque_.size() && meshes_[static_cast<size_t>(inst.mesh)].closed;
            Prepare(inst, cull, *inst.kept, chunkStats_[static_cast<size_t>(c)]);
        }
    };
    if (chunks == 1)
        prepare(0);
    else
        pool_->Run(chunks, prepare);
    for (const Stats& s : chunkStats_) {
        stats_.relit += s.relit;
        stats_.recut += s.recut;
        stats_.reused += s.reused;
    }

    // Where each chunk's opaque triangles go.
    chunkVertices_.assign(static_cast<size_t>(chunks) + 1, 0);
    chunkIndices_.assign(static_cast<size_t>(chunks) + 1, 0);
    for (int c = 0; c < chunks; ++c) {
        const size_t from = opaque_.size() * static_cast<size_t>(c) / static_cast<size_t>(chunks);
        const size_t to = opaque_.size() * static_cast<size_t>(c + 1) / static_cast<size_t>(chunks);
        size_t nv = 0, ni = 0;
        for (size_t i = from; i < to; ++i) {
            nv += opaque_[i].kept->vertices.size();
            ni += opaque_[i].kept->indices.size();
        }
        chunkVertices_[static_cast<size_t>(c) + 1] = chunkVertices_[static_cast<size_t>(c)] + nv;
        chunkIndices_[static_cast<size_t>(c) + 1] = chunkIndices_[static_cast<size_t>(c)] + ni;
    }
    merged_.vertices.resize(chunkVertices_.back());
    merged_.indices.resize(chunkIndices_.back());
    auto copy = [&](int c) {
        const size_t from = opaque_.size() * static_cast<size_t>(c) / static_cast<size_t>(chunks);
        const size_t to = opaque_.size() * static_cast<size_t>(c + 1) / static_cast<size_t>(chunks);
        Vertex* v = merged_.vertices.data() + chunkVertices_[static_cast<size_t>(c)];
        uint32_t* idx = merged_.indices.data() + chunkIndices_[static_cast<size_t>(c)];
        auto base = static_cast<uint32_t>(chunkVertices_[static_cast<size_t>(c)]);
        for (size_t i = from; i < to; ++i) {
            const Kept& k = *opaque_[i].kept;
            v = std::copy(k.vertices.begin(), k.vertices.end(), v);
            for (uint32_t j : k.indices) *idx++ = base + j;
            base += static_cast<uint32_t>(k.vertices.size());
        }
    };
    if (chunks == 1)
        copy(0);
    else
        pool_->Run(chunks, copy);
    std::sort(blended_.begin(), blended_.end(),
              [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
    blendedBatch_.clear();
    for (const Blended& b : blended_) Append(*b.inst.kept, blendedBatch_);
    stats_.instances = static_cast<int>(total);
    stats_.triangles = static_cast<int>((merged_.indices.size() + blendedBatch_.indices.size()) / 3);
    ForgetUnseen();

    const double t2 = NowMs();
    glUseProgram(program_->id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Back faces are already gone; the GL culling would only repeat the test.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    DrawBatch(merged_);
    if (!blendedBatch_.indices.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatch(blendedBatch_);
        glDepthMask(GL_TRUE);
    }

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
