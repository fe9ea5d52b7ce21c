#include "ModelMesh.h"

#include <cmath>
#include <numbers>

namespace modelgen {

void Part::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // a sliver adds nothing but cost
    n /= len;
    for (const glm::vec3& v : {a, b, c}) {
        positions.push_back(v);
        normals.push_back(n);
    }
}

void Part::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void Loft(Part& p, const std::vector<Ring>& rings, int sides, bool capBottom, bool capTop,
          const glm::mat4& place) {
    auto at = [&](const Ring& r, int k) {
        // Half a face's turn, so a flat face looks straight ahead rather than an edge.
        const float a =
            2.0f * std::numbers::pi_v<float> * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
        const glm::vec3 v(r.cx + r.rx * std::cos(a), r.y, r.cz + r.rz * std::sin(a));
        return glm::vec3(place * glm::vec4(v, 1.0f));
    };
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int k = 0; k < sides; ++k) {
            const int k1 = (k + 1) % sides;
            p.Quad(at(rings[i], k), at(rings[i + 1], k), at(rings[i + 1], k1), at(rings[i], k1));
        }
    auto cap = [&](const Ring& r, bool up) {
        const glm::vec3 centre(place * glm::vec4(r.cx, r.y, r.cz, 1.0f));
        for (int k = 0; k < sides; ++k) {
            const int k1 = (k + 1) % sides;
            if (up)
                p.Triangle(centre, at(r, k1), at(r, k));
            else
                p.Triangle(centre, at(r, k), at(r, k1));
        }
    };
    if (capBottom && rings.front().rx > 0) cap(rings.front(), false);
    if (capTop && rings.back().rx > 0) cap(rings.back(), true);
}

void Box(Part& p, glm::vec3 lo, glm::vec3 hi, const glm::mat4& place) {
    auto c = [&](int x, int y, int z) {
        return glm::vec3(place * glm::vec4(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z, 1.0f));
    };
    p.Quad(c(1, 0, 0), c(1, 1, 0), c(1, 1, 1), c(1, 0, 1));  // +X
    p.Quad(c(0, 0, 1), c(0, 1, 1), c(0, 1, 0), c(0, 0, 0));  // -X
    p.Quad(c(0, 1, 0), c(0, 1, 1), c(1, 1, 1), c(1, 1, 0));  // +Y
    p.Quad(c(0, 0, 1), c(0, 0, 0), c(1, 0, 0), c(1, 0, 1));  // -Y
    p.Quad(c(1, 0, 1), c(1, 1, 1), c(0, 1, 1), c(0, 0, 1));  // +Z
    p.Quad(c(0, 0, 0), c(0, 1, 0), c(1, 1, 0), c(1, 0, 0));  // -Z
}

Part& Node::Add(const std::string& material, glm::vec4 color) {
    parts.push_back({material, color, {}, {}});
    return parts.back();
}

Node& Node::Child(const std::string& n, glm::vec3 at) {
    children.push_back({});
    children.back().name = n;
    children.back().translation = at;
    return children.back();
}

glm::vec4 Rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

}  // namespace modelgen
