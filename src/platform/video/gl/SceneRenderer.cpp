#include "platform/video/gl/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>

#include "platform/debugdraw/DebugDraw.h"
#include "platform/video/Camera.h"
#include "platform/video/SurfaceNoise.h"
#include "platform/video/gl/StreamMesh.h"

namespace ls {

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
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

// What is kept for a renderer not seen for this many frames is let go.
constexpr int64_t kForgetAfterFrames = 300;

}  // namespace

SceneRenderer::SceneRenderer() {
    program_ = std::make_unique<GlProgram>(kVertexColourVertex, kVertexColourFragment);
    uViewProj_ = program_->Uniform("uViewProj");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    ColourAttribs(sizeof(Vertex), offsetof(Vertex, rgba));
    glGenVertexArrays(1, &settledVao_);
    glBindVertexArray(settledVao_);
    glGenBuffers(1, &settledVbo_);
    glGenBuffers(1, &settledIbo_);
    glBindBuffer(GL_ARRAY_BUFFER, settledVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, settledIbo_);
    ColourAttribs(sizeof(Vertex), offsetof(Vertex, rgba));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &settledVao_);
    glDeleteBuffers(1, &settledVbo_);
    glDeleteBuffers(1, &settledIbo_);
}

void SceneRenderer::Prepare(const Instance& inst, bool cull, Kept& k, Stats& stats) const {
    const PrimitiveMesh& pm = *inst.source;
    const size_t nv = pm.vertices.size();
    const glm::mat4& m = inst.model;
    const bool relight = k.mesh != inst.mesh || k.source != inst.source || k.lighting != lighting_ ||
                         k.model != m || k.color != inst.color || k.emission != inst.emission ||
                         k.variation != inst.variation;
    if (relight) {
        k.mesh = inst.mesh;
        k.source = inst.source;
        k.lighting = lighting_;
        k.model = m;
        k.color = inst.color;
        k.emission = inst.emission;
        k.variation = inst.variation;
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
        const bool painted = pm.colors.size() == nv;
        for (size_t i = 0; i < nv; ++i) {
            k.world[i] = glm::vec3(m * glm::vec4(pm.vertices[i].position, 1.0f));
            glm::vec3 n = m3 * (pm.vertices[i].normal * inv2);
            const float len2 = glm::dot(n, n);
            n = len2 > 0 ? n / std::sqrt(len2) : glm::vec3(0, 1, 0);
            const float direct = std::max(glm::dot(n, toSun_), 0.0f);
            glm::vec3 light = ambient * (0.8f + 0.2f * n.y) + sun * direct;
            if (painted) light *= pm.colors[i];
            if (inst.variation > 0) light *= SurfaceNoise::Tint(k.world[i], inst.variation);
            k.lit[i] = light + emission;
        }
        ++stats.relit;
    }
    // Which triangles face the camera, and the fog, depend on where the camera is; which are too small to
    // draw, on the zoom too. A triangle left out at one zoom grows with the next, so zooming in by more
    // than a quarter cuts again; zooming out only keeps a few too many.
    const bool recut = !k.cut || k.culled != cull || k.fog != fogged_ ||
                       ((cull || fog_) && k.cutFrom != camPos_) ||
                       (cull && pixelsPerUnit_ > k.cutScale * 1.25f);
    if (!recut) {
        ++stats.reused;
        return;
    }
    k.cut = true;
    k.changed = frame_;
    k.culled = cull;
    k.fog = fogged_;
    k.cutFrom = camPos_;
    k.cutScale = pixelsPerUnit_;
    ++stats.recut;
    thread_local std::vector<int32_t> remap;
    remap.assign(nv, -1);
    k.indices.clear();
    k.vertices.clear();
    // Keep the triangles that face the camera (all of them for open shapes); note which vertices they use.
    // A mirroring scale turns the winding over.
    const bool flipped = glm::determinant(glm::mat3(m)) < 0;
    // `facing` is twice the area times the cosine towards the camera times the distance d; the area on
    // screen is that over 2 d^3, times the pixels per unit squared.
    const float minFacing = 2.0f * kMinTrianglePx2 / (pixelsPerUnit_ * pixelsPerUnit_);
    for (size_t t = 0; t + 2 < pm.indices.size(); t += 3) {
        const uint16_t i0 = pm.indices[t], i1 = pm.indices[t + 1], i2 = pm.indices[t + 2];
        if (cull) {
            const glm::vec3& a = k.world[i0];
            const glm::vec3 toCamera = camPos_ - a;
            float facing = glm::dot(glm::cross(k.world[i1] - a, k.world[i2] - a), toCamera);
            if (flipped) facing = -facing;
            if (facing <= 0) continue;
            const float d2 = glm::dot(toCamera, toCamera);
            if (facing < minFacing * d2 * std::sqrt(d2)) continue;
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
    // In one piece: a flush in between would have the software rasteriser wake all its threads and
    // walk every tile once more, which costs more than the overlap with the set-up gains.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

void SceneRenderer::Merge(const std::vector<const Kept*>& kept, Batch& out) {
    // In chunks over the worker threads, each chunk copied to its own place.
    const int chunks = kept.size() < 64 ? 1 : pool_->size() * 2;
    chunkVertices_.assign(static_cast<size_t>(chunks) + 1, 0);
    chunkIndices_.assign(static_cast<size_t>(chunks) + 1, 0);
    auto range = [&](int c) {
        return std::pair(kept.size() * static_cast<size_t>(c) / static_cast<size_t>(chunks),
                         kept.size() * static_cast<size_t>(c + 1) / static_cast<size_t>(chunks));
    };
    for (int c = 0; c < chunks; ++c) {
        const auto [from, to] = range(c);
        size_t nv = 0, ni = 0;
        for (size_t i = from; i < to; ++i) {
            nv += kept[i]->vertices.size();
            ni += kept[i]->indices.size();
        }
        chunkVertices_[static_cast<size_t>(c) + 1] = chunkVertices_[static_cast<size_t>(c)] + nv;
        chunkIndices_[static_cast<size_t>(c) + 1] = chunkIndices_[static_cast<size_t>(c)] + ni;
    }
    out.vertices.resize(chunkVertices_.back());
    out.indices.resize(chunkIndices_.back());
    auto copy = [&](int c) {
        const auto [from, to] = range(c);
        Vertex* v = out.vertices.data() + chunkVertices_[static_cast<size_t>(c)];
        uint32_t* idx = out.indices.data() + chunkIndices_[static_cast<size_t>(c)];
        auto base = static_cast<uint32_t>(chunkVertices_[static_cast<size_t>(c)]);
        for (size_t i = from; i < to; ++i) {
            const Kept& k = *kept[i];
            v = std::copy(k.vertices.begin(), k.vertices.end(), v);
            for (uint32_t j : k.indices) *idx++ = base + j;
            base += static_cast<uint32_t>(k.vertices.size());
        }
    };
    if (chunks == 1)
        copy(0);
    else
        pool_->Run(chunks, copy);
}

void SceneRenderer::ForgetUnseen() {
    if (frame_ % 64 != 0) return;
    std::erase_if(cache_, [this](const auto& kv) { return kv.second.seen < frame_ - kForgetAfterFrames; });
}

void SceneRenderer::Draw(const Engine& engine, int width, int height, glm::vec2 shake, const Camera* camera) {
    stats_ = {};
    ++frame_;
    const Camera* cam = camera ? camera : Camera::main();
    // Under a sky the main view clears to its haze, which the sky pass paints over above the horizon; a
    // camera drawing a picture keeps its own background.
    const bool sky = RenderSettings::sky && !camera;
    const Color bg = !cam  ? Color(0.08f, 0.09f, 0.1f, 1)
                     : sky ? RenderSettings::fogColor
                           : cam->backgroundColor;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) {
        // Forget the last frame's canvases: a scene change may have destroyed them.
        collector_.Collect(engine, width, height, shake);
        return;
    }

    const double t0 = NowMs();
    if (!collector_.Collect(engine, width, height, shake, cam)) return;
    camPos_ = collector_.view().position;
    pixelsPerUnit_ = std::max(collector_.view().pixelsPerUnit, 1e-3f);
    const glm::mat4& vp = collector_.view().viewProjection;
    opaque_.clear();
    blended_.clear();
    debugUsed_ = 0;
    auto keep = [this](const SceneCollector::Item& item) {
        Kept* kept = nullptr;
        if (item.owner) {
            kept = &cache_[item.owner];
        } else {
            if (debugUsed_ == debugKept_.size()) debugKept_.emplace_back();
            kept = &debugKept_[debugUsed_++];
        }
        kept->seen = frame_;
        return Instance{item.world, item.color, item.emission, item.mesh, item.source, kept, item.variation};
    };
    for (const SceneCollector::Item& item : collector_.Opaque()) opaque_.push_back(keep(item));
    for (const SceneCollector::Item& item : collector_.Blended()) blended_.push_back(keep(item));
    stats_.culled = collector_.Culled();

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
    // instances are copied into batches, and the blended ones (which must stay sorted) into another.
    const size_t total = opaque_.size() + blended_.size();
    // A small view (a portrait's) never needs the threads, so they start with the first large one.
    if (!pool_ && total >= 64) {
        const int hw = static_cast<int>(std::thread::hardware_concurrency());
        pool_ = std::make_unique<WorkerPool>(std::clamp(hw / 3, 0, 5));
    }
    // Waking the threads costs more than checking a still view's instances, so they are used when much
    // may change: the camera moved or zoomed, the light or the fog changed, or the last frame did much.
    const bool busy = camPos_ != lastCamPos_ || pixelsPerUnit_ != lastPixelsPerUnit_ ||
                      lighting_ != lastLighting_ || fogged_ != lastFogged_ ||
                      lastChanged_ >= kParallelChanges;
    lastCamPos_ = camPos_;
    lastPixelsPerUnit_ = pixelsPerUnit_;
    lastLighting_ = lighting_;
    lastFogged_ = fogged_;
    const int chunks = total < 64 || !busy ? 1 : pool_->size() * 2;
    chunkStats_.assign(static_cast<size_t>(chunks), Stats{});
    auto instance = [&](size_t i) -> const Instance& {
        return i < opaque_.size() ? opaque_[i] : blended_[i - opaque_.size()];
    };
    auto prepare = [&](int c) {
        const size_t from = total * static_cast<size_t>(c) / static_cast<size_t>(chunks);
        const size_t to = total * static_cast<size_t>(c + 1) / static_cast<size_t>(chunks);
        for (size_t i = from; i < to; ++i) {
            const Instance& inst = instance(i);
            const bool cull = i < opaque_.size() && inst.source->closed;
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
    lastChanged_ = stats_.relit + stats_.recut;

    // The opaque instances that have not changed for a while go into a batch kept in GPU buffers, built
    // again only when that set or one of its members changes; the others are merged and uploaded afresh.
    settled_.clear();
    moving_.clear();
    for (const Instance& inst : opaque_) {
        const Kept* k = inst.kept;
        if (k->indices.empty()) continue;
        (frame_ - k->changed >= kSettleFrames ? settled_ : moving_).push_back(k);
    }
    bool same = settled_.size() == settledKeys_.size();
    for (size_t i = 0; same && i < settled_.size(); ++i)
        same = settledKeys_[i].first == settled_[i] && settledKeys_[i].second == settled_[i]->changed;
    if (!same) {
        settledKeys_.clear();
        for (const Kept* k : settled_) settledKeys_.emplace_back(k, k->changed);
        Merge(settled_, merged_);
        glBindBuffer(GL_ARRAY_BUFFER, settledVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(merged_.vertices.size() * sizeof(Vertex)),
                     merged_.vertices.data(), GL_STATIC_DRAW);
        glBindVertexArray(settledVao_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(merged_.indices.size() * sizeof(uint32_t)),
                     merged_.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        settledIndices_ = merged_.indices.size();
        stats_.settledRebuilt = 1;
    }
    stats_.settled = static_cast<int>(settled_.size());
    Merge(moving_, movingBatch_);
    blendedBatch_.clear();
    for (const Instance& b : blended_) Append(*b.kept, blendedBatch_);
    stats_.instances = static_cast<int>(total);
    stats_.triangles =
        static_cast<int>((settledIndices_ + movingBatch_.indices.size() + blendedBatch_.indices.size()) / 3);
    ForgetUnseen();

    const double t2 = NowMs();
    if (sky) world_.DrawSky(collector_.view());
    glUseProgram(program_->id());
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Back faces are already gone; the GL culling would only repeat the test.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (settledIndices_ > 0) {
        glBindVertexArray(settledVao_);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(settledIndices_), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(vao_);
    DrawBatch(movingBatch_);
    world_.DrawAfterOpaque(collector_.view());
    stats_.triangles += world_.stats().triangles;
    glUseProgram(program_->id());
    glBindVertexArray(vao_);
    if (!blendedBatch_.indices.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatch(blendedBatch_);
        glDepthMask(GL_TRUE);
    }

    if (const DebugDraw* dd = engine.GetModule<DebugDraw>(); dd && DebugDraw::Enabled()) {
        if (lines_.Draw(*dd)) ++stats_.drawCalls;
    }
    stats_.collectMs = t1 - t0;
    stats_.buildMs = t2 - t1;
    stats_.submitMs = NowMs() - t2;
    glBindVertexArray(0);
}

}  // namespace ls
