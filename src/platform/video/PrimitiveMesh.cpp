#include "platform/video/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ls {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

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

void Revolve(PrimitiveMesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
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

// A flat disc; `centred` fans it out from a middle vertex, otherwise from its first rim vertex, which
// takes two triangles fewer and looks the same on a flat face.
void Cap(PrimitiveMesh& m, float y, float r, bool up, int segments, bool centred) {
    const auto first = static_cast<uint16_t>(m.vertices.size());
    const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
    if (centred) m.vertices.push_back({{0, y, 0}, n});
    const auto rim = static_cast<uint16_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{r * std::cos(a), y, r * std::sin(a)}, n});
    }
    const uint16_t hub = centred ? first : rim;
    for (int s = centred ? 0 : 1; s < segments - (centred ? 0 : 1); ++s) {
        const auto a = static_cast<uint16_t>(rim + s), b = static_cast<uint16_t>(a + 1);
        if (up)
            for (uint16_t i : {hub, b, a}) m.indices.push_back(i);
        else
            for (uint16_t i : {hub, a, b}) m.indices.push_back(i);
    }
}

std::vector<ProfilePoint> Arc(float cy, float r, float fromDeg, float toDeg, int steps) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= steps; ++i) {
        const float t =
            (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180;
        out.push_back({r * std::cos(t), cy + r * std::sin(t), std::cos(t), std::sin(t)});
    }
    return out;
}

// Round shapes are kept light: the software renderer pays for every triangle it sets up. The lighter
// versions keep the steps along the profile as wide as those round the axis, so the outline is as even
// seen from the side as from the end.
PrimitiveMesh Sphere(int segments) {
    PrimitiveMesh m;
    if (segments <= 0)
        Revolve(m, Arc(0, 0.5f, 90, -90, 8), 12);
    else
        Revolve(m, Arc(0, 0.5f, 90, -90, std::max(2, segments / 2)), segments);
    return m;
}

PrimitiveMesh Capsule(int segments) {
    PrimitiveMesh m;
    const int arc = segments <= 0 ? 4 : std::max(1, (segments + 2) / 4);
    auto top = Arc(0.5f, 0.5f, 90, 0, arc);
    auto bottom = Arc(-0.5f, 0.5f, 0, -90, arc);
    top.insert(top.end(), bottom.begin(), bottom.end());
    Revolve(m, top, segments <= 0 ? 12 : segments);
    return m;
}

PrimitiveMesh Cylinder(int segments) {
    PrimitiveMesh m;
    const int n = segments <= 0 ? 16 : segments;
    Revolve(m, {{0.5f, 1, 1, 0}, {0.5f, -1, 1, 0}}, n);
    Cap(m, 1, 0.5f, true, n, segments <= 0);
    Cap(m, -1, 0.5f, false, n, segments <= 0);
    return m;
}

PrimitiveMesh Plane() {
    // A grid, so per-vertex fog stays smooth over a large ground.
    PrimitiveMesh m;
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
            for (uint16_t i : {a, c, d, a, d, b}) m.indices.push_back(i);
        }
    return m;
}

PrimitiveMesh QuadMesh() {
    PrimitiveMesh m;
    m.closed = false;
    Quad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

const std::vector<int>& PrimitiveMesh::Levels(PrimitiveType type) {
    static const std::vector<int> kRound{4, 6, 8, 10, 12}, kNone;
    const bool round =
        type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder;
    return round ? kRound : kNone;
}

PrimitiveMesh PrimitiveMesh::Make(PrimitiveType type, int segments) {
    PrimitiveMesh m;
    switch (type) {
        case PrimitiveType::Box:
            m = Box();
            break;
        case PrimitiveType::Sphere:
            m = Sphere(segments);
            break;
        case PrimitiveType::Cylinder:
            m = Cylinder(segments);
            break;
        case PrimitiveType::Capsule:
            m = Capsule(segments);
            break;
        case PrimitiveType::Plane:
            m = Plane();
            break;
        case PrimitiveType::Quad:
            m = QuadMesh();
            break;
    }
    m.MeasureBounds();
    return m;
}

void PrimitiveMesh::MeasureBounds() {
    boundingRadius = 0;
    for (const Vertex& v : vertices) boundingRadius = std::max(boundingRadius, glm::length(v.position));
}

}  // namespace ls
