/*
 * Turns simple shapes into lists of flat-shaded triangles and keeps them in a tree of nodes.
 * Whatever the shape, its corners are moved by `place` first and then reach Part::Triangle,
 * directly or through Quad, which works out the normal from the moved corners and stores the
 * part's current tone with each. The winding passed in therefore decides which way a face looks,
 * and a mirroring `place` would turn the shape inside out. Dents come from a seeded hash, so the
 * same calls give the same mesh.
 */
#include "ModelMesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace modelgen {

void Part::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // a sliver adds nothing but cost
    n /= len;
    // The three arrays grow together or not at all, so an index means the same corner in each and
    // every three entries are one triangle.
    for (const glm::vec3& v : {a, b, c}) {
        positions.push_back(v);
        normals.push_back(n);
        shades.push_back(tone);
    }
}

void Part::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    // Split along a-c. Where b equals c, or a equals d, one half has no area and is dropped, which
    // is how a loft's ring of radius 0 closes to a point.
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
    // Rings must rise for the walls to face out; a step down to a wider ring gives a surface that
    // faces down instead.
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
    // A ring of radius 0 is already a point and gets no cap. Asking for a cap needs at least one
    // ring.
    if (capBottom && rings.front().rx > 0) cap(rings.front(), false);
    if (capTop && rings.back().rx > 0) cap(rings.back(), true);
}

void Box(Part& p, glm::vec3 lo, glm::vec3 hi, const glm::mat4& place) {
    BoxFaces(p, lo, hi, kSides | kPosY | kNegY, place);
}

void BoxFaces(Part& p, glm::vec3 lo, glm::vec3 hi, unsigned faces, const glm::mat4& place) {
    auto c = [&](int x, int y, int z) {
        return glm::vec3(place * glm::vec4(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z, 1.0f));
    };
    if (faces & kPosX) p.Quad(c(1, 0, 0), c(1, 1, 0), c(1, 1, 1), c(1, 0, 1));
    if (faces & kNegX) p.Quad(c(0, 0, 1), c(0, 1, 1), c(0, 1, 0), c(0, 0, 0));
    if (faces & kPosY) p.Quad(c(0, 1, 0), c(0, 1, 1), c(1, 1, 1), c(1, 1, 0));
    if (faces & kNegY) p.Quad(c(0, 0, 1), c(0, 0, 0), c(1, 0, 0), c(1, 0, 1));
    if (faces & kPosZ) p.Quad(c(1, 0, 1), c(1, 1, 1), c(0, 1, 1), c(0, 0, 1));
    if (faces & kNegZ) p.Quad(c(0, 0, 0), c(0, 1, 0), c(1, 1, 0), c(1, 0, 0));
}

void Panel(Part& p, glm::vec3 o, glm::vec3 u, glm::vec3 v, int nu, int nv, const glm::mat4& place) {
    nu = std::max(nu, 1);
    nv = std::max(nv, 1);
    auto at = [&](int i, int j) {
        const glm::vec3 q = o + u * (static_cast<float>(i) / static_cast<float>(nu)) +
                            v * (static_cast<float>(j) / static_cast<float>(nv));
        return glm::vec3(place * glm::vec4(q, 1.0f));
    };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) p.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
}

void GridBox(Part& p, glm::vec3 lo, glm::vec3 hi, float cell, bool bottom, const glm::mat4& place) {
    const glm::vec3 d = hi - lo;
    // Rounded to whole cells, which then stretch to fit: with a cell of 0.8, a length of 0.52
    // gives 1 and 1.6 gives 2. Faces meeting at an edge use the same count along it, so their
    // corners line up.
    auto n = [cell](float len) { return std::max(1, static_cast<int>(std::lround(len / cell))); };
    const glm::vec3 X(d.x, 0, 0), Y(0, d.y, 0), Z(0, 0, d.z);
    Panel(p, {hi.x, lo.y, lo.z}, Y, Z, n(d.y), n(d.z), place);              // +X
    Panel(p, {lo.x, lo.y, lo.z}, Z, Y, n(d.z), n(d.y), place);              // -X
    Panel(p, {lo.x, hi.y, lo.z}, Z, X, n(d.z), n(d.x), place);              // +Y
    if (bottom) Panel(p, {lo.x, lo.y, lo.z}, X, Z, n(d.x), n(d.z), place);  // -Y
    Panel(p, {lo.x, lo.y, hi.z}, X, Y, n(d.x), n(d.y), place);              // +Z
    Panel(p, {lo.x, lo.y, lo.z}, Y, X, n(d.y), n(d.x), place);              // -Z
}

float Hash01(uint32_t seed, uint32_t i) {
    uint32_t h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

void Lump(Part& p, glm::vec3 centre, glm::vec3 radii, int detail, float dent, uint32_t seed,
          const glm::mat4& place) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<glm::ivec3> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                 {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                 {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                 {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (glm::vec3& c : v) c = glm::normalize(c);
    for (int s = 0; s < detail; ++s) {
        std::map<std::pair<int, int>, int> mid;
        // Two triangles share each edge; keying its midpoint by the sorted pair gives both the
        // same new corner, so no crack opens when corners are dented. Each pass makes four
        // triangles of one: 20, 80, 320.
        auto half = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[static_cast<size_t>(a)] + v[static_cast<size_t>(b)]));
            return mid[key] = static_cast<int>(v.size() - 1);
        };
        std::vector<glm::ivec3> next;
        for (const glm::ivec3& tri : f) {
            const int ab = half(tri.x, tri.y), bc = half(tri.y, tri.z), ca = half(tri.z, tri.x);
            next.insert(next.end(), {{tri.x, ab, ca}, {tri.y, bc, ab}, {tri.z, ca, bc}, {ab, bc, ca}});
        }
        f = std::move(next);
    }
    std::vector<glm::vec3> at(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // The dent goes by corner index, and splitting only appends corners, so for one seed the
        // first 12 are dented alike at any detail.
        const float k = 1.0f - dent * Hash01(seed, static_cast<uint32_t>(i));
        at[i] = glm::vec3(place * glm::vec4(centre + v[i] * radii * k, 1.0f));
    }
    for (const glm::ivec3& tri : f)
        p.Triangle(at[static_cast<size_t>(tri.x)], at[static_cast<size_t>(tri.y)],
                   at[static_cast<size_t>(tri.z)]);
}

// The reference holds only until the next Add on this node, which may move the parts. A repeated
// material gets a second part, not the first one back.
Part& Node::Add(const std::string& material, glm::vec4 color) {
    parts.push_back({material, color, {}, {}, {}, 1.0f});
    return parts.back();
}

Node& Node::Child(const std::string& n, glm::vec3 at) {
    children.push_back({});
    children.back().name = n;
    children.back().translation = at;
    return children.back();
}

// Bits above the low 24 are ignored and alpha is 1: 0x5a3d22 gives 90, 61 and 34 over 255, about
// 0.35, 0.24 and 0.13.
glm::vec4 Rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

}  // namespace modelgen
