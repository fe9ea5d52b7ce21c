/*
 * Keeps offscreen framebuffers in a list, reached by lower-case picture name or by a slot that
 * several names can take in turn. Draw finds or makes the target and renders the camera into it;
 * Find turns a name into a negative id, and Texture turns that id back into the GL texture.
 * Targets are freed only in the destructor, so an id stays in range once given out.
 */
#include "platform/video/gl/RenderTargets.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Debug.h"
#include "platform/video/Camera.h"
#include "platform/video/gl/SceneRenderer.h"

namespace ls {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

RenderTargets::RenderTargets() = default;

RenderTargets::~RenderTargets() {
    for (const Target& t : targets_) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }
}

// The reference points into targets_, so it holds only until a later call adds a target.
const RenderTargets::Target& RenderTargets::Get(const std::string& name, const std::string& slot) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return targets_[static_cast<size_t>(it->second)];
    // A new name in a known slot takes over its target. The old name is dropped first, so Find
    // gives 0 for it, not another camera's picture.
    if (auto s = slots_.find(slot); !slot.empty() && s != slots_.end()) {
        const int index = s->second;
        std::erase_if(ids_, [&](const auto& entry) { return entry.second == index; });
        ids_[name] = index;
        return targets_[static_cast<size_t>(index)];
    }
    Target t;
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, and GL's default minifying filter wants mipmaps: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("<color=red>The picture '" + name + "' cannot be drawn into</color>");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Recorded even if the check above failed, so the next Draw does not make another.
    ids_[name] = static_cast<int>(targets_.size());
    if (!slot.empty()) slots_[slot] = static_cast<int>(targets_.size());
    targets_.push_back(t);
    return targets_.back();
}

void RenderTargets::Draw(const Engine& engine, const Camera& camera) {
    if (camera.targetTexture.empty()) return;
    const Target& t = Get(Lower(camera.targetTexture), camera.targetSlot);
    if (!renderer_) renderer_ = std::make_unique<SceneRenderer>();
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    renderer_->Draw(engine, kSize, kSize, {0, 0}, &camera);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int RenderTargets::Find(std::string_view name) const {
    if (name.empty()) return 0;
    auto it = ids_.find(Lower(name));
    // Index 0 becomes -1 and index 2 becomes -3, leaving 0 to mean no picture.
    return it == ids_.end() ? 0 : -1 - it->second;
}

GLuint RenderTargets::Texture(int id) const {
    const int i = -1 - id;
    return i >= 0 && static_cast<size_t>(i) < targets_.size() ? targets_[static_cast<size_t>(i)].colour : 0;
}

}  // namespace ls
