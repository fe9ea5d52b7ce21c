#pragma once
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace ls {

class Camera;
class SceneRenderer;

// The pictures cameras draw into (Camera::targetTexture), for UI images to show: a colour texture and a
// depth buffer each. They are drawn by a scene renderer of their own, so the geometry the main view
// keeps between frames is left alone. Needs a current GL context for its whole life.
class RenderTargets {
public:
    // Pixels a side: a portrait is shown about 300 pixels high on a 720-line screen.
    static constexpr int kSize = 384;

    RenderTargets();
    ~RenderTargets();

    // Draws the scene as `camera` sees it into its picture, made on first use; the screen's framebuffer
    // is bound again after.
    void Draw(const Engine& engine, const Camera& camera);
    // The UI texture id of the picture named `name` (without regard to case, like sprites): below 0, or
    // 0 while no camera has drawn it.
    int Find(std::string_view name) const;
    GLuint Texture(int id) const;
    size_t Count() const { return targets_.size(); }

private:
    struct Target {
        GLuint framebuffer = 0, colour = 0, depth = 0;
    };
    const Target& Get(const std::string& name, const std::string& slot);

    std::unordered_map<std::string, int> ids_;    // lower-case name to index
    std::unordered_map<std::string, int> slots_;  // slot to index
    std::vector<Target> targets_;
    std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace ls
