/*
 * Builds the vertex and index lists of the basic shapes around their own origin. Flat faces are
 * added as quads, while round shapes are a profile of points swept about the Y axis, with discs
 * closing the cylinder. Triangles wind counter-clockwise seen from the side their normals point
 * to, and the helpers append to the mesh, so one shape can be put together from several calls.
 * Indices are 16-bit, which limits a mesh to 65536 vertices.
 */
#include "platform/video/gl/PrimitiveMesh.h"

#include <cmath>
#include <numbers>

namespace ls {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Corners go round the edge in order and split along a-c. They are not shared between faces, since
// each needs its own normal; a box therefore has 24 vertices.
void Quad(PrimitiveMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

PrimitiveMesh Box() {
    PrimitiveMesh m;
    const float h = 0.5f;
    // Each face: corners counter-clockwise seen from outside.
    Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// A surface of revolution round Y from a profile of (radius, height, normal in the r-y plane) rows.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Needs the profile from top to bottom, or the triangles would face inwards, and normals of
// non-zero length, as they are normalised here.
void Revolve(PrimitiveMesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    // The last column repeats the first angle, so s + 1 is a valid index without wrapping round.
    const int cols = segments + 1;
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::cos(a), cz = std::sin(a);
            m.vertices.push_back(
                {{p.r * cx, p.y, p.r * cz}, glm::normalize(glm::vec3(p.nr * cx, p.ny, p.nr * cz))});
        }
    for (size_t row = 0; row + 1 < profile.size(); ++row)
        for (int s = 0; s < segments; ++s) {
            const auto i0 = static_cast<uint16_t>(base + row * cols + s);
            const auto i1 = static_cast<uint16_t>(i0 + 1);
            const auto j0 = static_cast<uint16_t>(i0 + cols);
            const auto j1 = static_cast<uint16_t>(j0 + 1);
            // Rows go from the top down; angle grows from +X towards +Z.
            for (uint16_t i : {i0, i1, j1, i0, j1, j0}) m.indices.push_back(i);
        }
}

// Makes its own rim vertices instead of using the wall's, because the normals differ and the edge
// has to stay sharp.
void Cap(PrimitiveMesh& m, float y, float r, bool up, int segments) {
    const auto centre = static_cast<uint16_t>(m.vertices.size());
    const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{r * std::cos(a), y, r * std::sin(a)}, n});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<uint16_t>(centre + 1 + s), b = static_cast<uint16_t>(a + 1);
        // Angles grow from +X to +Z, so an upward disc must take its rim points in reverse to face
        // up.
        if (up)
            for (uint16_t i : {centre, b, a}) m.indices.push_back(i);
        else
            for (uint16_t i : {centre, a, b}) m.indices.push_back(i);
    }
}

// Gives steps + 1 points from pole to pole or part of the way, with 90 degrees at the top and 0 at
// the equator. Going from the larger angle to the smaller yields the top-down order Revolve needs.
// For example, Arc(0.5, 0.5, 90, 0, 4) has its second point at 67.5 degrees: radius 0.191, height
// 0.962.
std::vector<ProfilePoint> Arc(float cy, float r, float fromDeg, float toDeg, int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float t =
            (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180;
        out.push_back({r * std::cos(t), cy + r * std::sin(t), std::cos(t), std::sin(t)});
    }
    return out;
}

// Round shapes are kept light: the software renderer pays for every triangle it sets up.
PrimitiveMesh Sphere(bool coarse) {
    PrimitiveMesh m;
    // The fine version has 9 rows of 13 vertices and 192 triangles, the coarse one 5 rows of 9 and
    // 64.
    Revolve(m, Arc(0, 0.5f, 90, -90, coarse ? 4 : 8), coarse ? 8 : 12);
    return m;
}

PrimitiveMesh Capsule(bool coarse) {
    PrimitiveMesh m;
    auto top = Arc(0.5f, 0.5f, 90, 0, coarse ? 2 : 4);
    auto bottom = Arc(-0.5f, 0.5f, 0, -90, coarse ? 2 : 4);
    // Both halves keep their equator row, at heights 0.5 and -0.5; the band between these rows
    // becomes the straight side. The whole capsule is 2 high.
    top.insert(top.end(), bottom.begin(), bottom.end());
    Revolve(m, top, coarse ? 8 : 12);
    return m;
}

PrimitiveMesh Cylinder(bool coarse) {
    PrimitiveMesh m;
    const int n = coarse ? 8 : 16;
    Revolve(m, {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}}, n);
    // The same segment count as the wall makes the rims meet without gaps.
    Cap(m, 1, 0.5f, true, n);
    Cap(m, -1, 0.5f, false, n);
    return m;
}

PrimitiveMesh Plane() {
    // A grid, so per-vertex fog stays smooth over a large ground.
    PrimitiveMesh m;
    // A flat sheet encloses no volume; the other open shape is the quad.
    m.closed = false;
    const int n = 10;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back(
                {{-5.0f + static_cast<float>(x), 0, -5.0f + static_cast<float>(z)}, {0, 1, 0}});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const auto a = static_cast<uint16_t>(z * (n + 1) + x), b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + n + 1), d = static_cast<uint16_t>(c + 1);
            // The grid has 11 by 11 points; a and b are neighbours in one row, c and d the points
            // below them at z + 1. This order makes both triangles face up.
            for (uint16_t i : {a, c, d, a, d, b}) m.indices.push_back(i);
        }
    return m;
}

PrimitiveMesh QuadMesh() {
    PrimitiveMesh m;
    m.closed = false;
    // Faces -Z, so it is seen from the negative side.
    Quad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

// The coarse flag changes only the sphere, cylinder and capsule.
PrimitiveMesh PrimitiveMesh::Make(PrimitiveType type, bool coarse) {
    PrimitiveMesh m;
    switch (type) {
        case PrimitiveType::Box:
            m = Box();
            break;
        case PrimitiveType::Sphere:
            m = Sphere(coarse);
            break;
        case PrimitiveType::Cylinder:
            m = Cylinder(coarse);
            break;
        case PrimitiveType::Capsule:
            m = Capsule(coarse);
            break;
        case PrimitiveType::Plane:
            m = Plane();
            break;
        case PrimitiveType::Quad:
            m = QuadMesh();
            break;
    }
    // Measured from the origin to the farthest vertex, so it holds under any rotation about the
    // origin: about 0.866 for the box and 7.07 for the plane.
    for (const Vertex& v : m.vertices) m.boundingRadius = std::max(m.boundingRadius, glm::length(v.position));
    return m;
}

}  // namespace ls
