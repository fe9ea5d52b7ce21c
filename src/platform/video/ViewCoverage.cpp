/*
 * Finds which renderer is nearest at each pixel by drawing the scene's opaque triangles in
 * software. Render gathers the items and moves their vertices to clip space, Triangle cuts them at
 * the near plane and maps them to pixels, and Raster keeps the nearest depth and its owner. The
 * queries read the stored owners and the collected view, so Render has to come first, and their
 * answers hold for the scene as it was then.
 */
#include "platform/video/ViewCoverage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace ls {

namespace {
// The view's near plane in clip space (z = -w for the left-handed, -1..1 depth projection).
float NearSide(const glm::vec4& v) {
    return v.z + v.w;
}
}  // namespace

bool ViewCoverage::Render(const Engine& engine, int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Depths that pass Raster's range test run from -1 to 1, so 2 loses to whatever is drawn
    // first. Both buffers are reset before the collector is asked, so a failed Render leaves no
    // owners from an earlier one.
    depth_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 2.0f);
    owner_.assign(depth_.size(), nullptr);
    if (!collector_.Collect(engine, width_, height_)) return false;
    const glm::mat4& viewProjection = collector_.view().viewProjection;
    // A primitive's mesh or a loaded one, as the picture is drawn from.
    for (const SceneCollector::Item& item : collector_.Opaque()) {
        const PrimitiveMesh& mesh = *item.source;
        const glm::mat4 m = viewProjection * item.world;
        std::vector<glm::vec4> clip;
        clip.reserve(mesh.vertices.size());
        for (const PrimitiveMesh::Vertex& v : mesh.vertices) clip.push_back(m * glm::vec4(v.position, 1.0f));
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            Triangle(clip[mesh.indices[i]], clip[mesh.indices[i + 1]], clip[mesh.indices[i + 2]], item.owner);
    }
    return true;
}

// Clipping a triangle against one plane leaves at most four corners, hence the fixed array: one
// corner cut off gives a quad, two give a smaller triangle.
void ViewCoverage::Triangle(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c,
                            const MeshRenderer* owner) {
    // Cut away what lies before the near plane, so a part beside the camera still covers what it does.
    std::array<glm::vec4, 4> poly{};
    size_t n = 0;
    const std::array<glm::vec4, 3> in{a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec4& p = in[i];
        const glm::vec4& q = in[(i + 1) % 3];
        const float dp = NearSide(p), dq = NearSide(q);
        if (dp >= 0.0f) poly[n++] = p;
        // An edge that crosses the plane adds its crossing point: with dp = 1 and dq = -3 that is
        // a quarter of the way from p to q.
        if ((dp >= 0.0f) != (dq >= 0.0f)) poly[n++] = p + (q - p) * (dp / (dp - dq));
    }
    if (n < 3) return;
    std::array<glm::vec3, 4> screen{};
    for (size_t i = 0; i < n; ++i) {
        const glm::vec4& v = poly[i];
        const float w = std::max(v.w, 1e-6f);
        // Clip y points up and rows count down, so y is flipped: y / w = 1 lands on row 0.
        screen[i] = {(v.x / w * 0.5f + 0.5f) * static_cast<float>(width_),
                     (0.5f - v.y / w * 0.5f) * static_cast<float>(height_), v.z / w};
    }
    Raster(screen[0], screen[1], screen[2], owner);
    if (n == 4) Raster(screen[0], screen[2], screen[3], owner);
}

void ViewCoverage::Raster(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                          const MeshRenderer* owner) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-12f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    // Both windings count: a mesh open to one side (a plane, a quad) still hides what is behind it.
    const float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Dividing by the signed area makes all three weights positive inside the triangle
            // whichever way it winds. They are taken at the pixel's centre.
            const float wa = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
            const float wb = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
            const float wc = 1.0f - wa - wb;
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
            // Depth after the division by w is linear across the screen, so plain weights suffice.
            const float z = wa * a.z + wb * b.z + wc * c.z;
            if (z < -1.0f || z > 1.0f) continue;
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
            if (z < depth_[i]) {
                depth_[i] = z;
                owner_[i] = owner;
            }
        }
}

const MeshRenderer* ViewCoverage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
    return owner_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// The point's own depth is not compared, so the result may be something in front of it.
const MeshRenderer* ViewCoverage::At(const glm::vec3& world) const {
    const glm::vec4 c = collector_.view().viewProjection * glm::vec4(world, 1.0f);
    if (c.w <= 1e-6f) return nullptr;
    const float x = (c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width_);
    const float y = (0.5f - c.y / c.w * 0.5f) * static_cast<float>(height_);
    // Tested before the cast, which rounds towards zero and would turn -0.5 into column 0.
    if (x < 0.0f || y < 0.0f) return nullptr;
    return At(static_cast<int>(x), static_cast<int>(y));
}

// Edges are rounded to whole pixels and the far one is left out: at width 100, 0.25 to 0.5 covers
// columns 25 to 49. A reversed or empty rectangle gives 0.
float ViewCoverage::ShareOf(const GameObject& root, glm::vec2 from, glm::vec2 to) const {
    const int x0 = std::clamp(static_cast<int>(std::round(from.x * static_cast<float>(width_))), 0, width_);
    const int x1 = std::clamp(static_cast<int>(std::round(to.x * static_cast<float>(width_))), x0, width_);
    const int y0 = std::clamp(static_cast<int>(std::round(from.y * static_cast<float>(height_))), 0, height_);
    const int y1 = std::clamp(static_cast<int>(std::round(to.y * static_cast<float>(height_))), y0, height_);
    if (x1 == x0 || y1 == y0) return 0.0f;
    // Each renderer is walked up to its root once, not once per pixel.
    std::unordered_map<const MeshRenderer*, bool> under;
    // Follows the parents of stored owners, so those renderers must still exist.
    auto isUnder = [&](const MeshRenderer* r) {
        auto [it, fresh] = under.try_emplace(r, false);
        if (fresh)
            for (const Transform* t = &r->gameObject()->transform(); t; t = t->parent())
                if (t == &root.transform()) {
                    it->second = true;
                    break;
                }
        return it->second;
    };
    int covered = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (const MeshRenderer* r = At(x, y); r && isUnder(r)) ++covered;
    return static_cast<float>(covered) / static_cast<float>((x1 - x0) * (y1 - y0));
}

}  // namespace ls
