#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/video/SceneCollector.h"

namespace ls {

// Which opaque renderer is nearest at each pixel of the main camera's view: the triangles the picture is
// drawn from (SceneCollector's items and meshes), rasterised with a depth test on the CPU. It answers
// "how much of the view does this object hide" without a window, whatever shapes the object is made of.
class ViewCoverage {
public:
    // Draws the main camera's view into a `width` x `height` buffer; false when there is no main camera.
    bool Render(const Engine& engine, int width, int height);

    int width() const { return width_; }
    // The view the buffer was drawn from.
    const SceneCollector::View& view() const { return collector_.view(); }
    int height() const { return height_; }
    // The renderer seen at a pixel (row 0 at the top), or null where nothing opaque is drawn.
    const MeshRenderer* At(int x, int y) const;
    // The renderer seen where a world point lands on the view (null off the view or behind the camera).
    const MeshRenderer* At(const glm::vec3& world) const;

    // The share of the pixels inside a rectangle of the view (fractions of its width and height, from the
    // top left) at which something under `root` is the nearest thing drawn.
    float ShareOf(const GameObject& root, glm::vec2 from = {0, 0}, glm::vec2 to = {1, 1}) const;

private:
    void Triangle(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, const MeshRenderer* owner);
    void Raster(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const MeshRenderer* owner);

    // Rounder than the picture's: in a small measuring view a pixel is a large share of an outline.
    SceneCollector collector_{0.5f};
    int width_ = 0, height_ = 0;
    std::vector<float> depth_;
    std::vector<const MeshRenderer*> owner_;
};

}  // namespace ls
