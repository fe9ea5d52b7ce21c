/*
 * Checks the geometry PrimitiveMesh::Make builds for the built-in shapes: outer size, bounding
 * radius, unit normals, valid indices and outward winding. AllShapes feeds one parameterised test
 * with the shapes at full detail and the round ones at reduced segment counts too. Two further
 * tests walk the counts PrimitiveMesh::Levels reports, comparing triangle totals and the spacing
 * of a sphere's outline. Each test builds its own meshes, so they share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/video/PrimitiveMesh.h"

using namespace ls;

namespace {

struct Case {
    PrimitiveType type;
    int segments;  // 0: the full detail
    float radius;  // of the documented size
    glm::vec3 extent;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndWindsOutwards) {
    const Case c = GetParam();
    const PrimitiveMesh m = PrimitiveMesh::Make(c.type, c.segments);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    EXPECT_NEAR(m.boundingRadius, c.radius, 1e-3f);
    // The bounds start inverted, so the first vertex replaces both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    // A lighter version may fall short of the size by its steps round the axis and along the profile.
    const float allowance =
        c.segments > 0 ? 2.0f * (1.0f - std::cos(3.14159265f / static_cast<float>(c.segments))) : 1e-3f;
    // With 4 segments the allowance is 2 * (1 - cos 45°), about 0.586, so a sphere 1 wide may
    // measure down to about 0.413; with 12 it is about 0.068. The upper bound gets no such slack.
    // A flat axis has extent 0, which leaves only the 1e-3 tolerance.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(hi[axis] - lo[axis], c.extent[axis] + 1e-3f) << axis;
        EXPECT_GE(hi[axis] - lo[axis], c.extent[axis] * (1.0f - allowance) - 1e-3f) << axis;
    }
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        // The assertion leaves the test on a bad index, before the reads below go past the end of
        // the vertices.
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.vertices.size());
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        d = m.vertices[m.indices[t + 2]].position;
        const glm::vec3 n = glm::cross(b - a, d - a);
        if (glm::length(n) < 1e-7f) continue;  // a pole's sliver
        // Closed shapes face away from their centre; the plane faces up, the quad towards -Z.
        const glm::vec3 out = c.type == PrimitiveType::Plane  ? glm::vec3(0, 1, 0)
                              : c.type == PrimitiveType::Quad ? glm::vec3(0, 0, -1)
                                                              : (a + b + d) / 3.0f;
        // The centroid serves as the outward direction because the closed shapes are convex and
        // centred on the origin. Counting gives one failure per shape rather than one per
        // triangle.
        if (glm::dot(n, out) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m.closed, c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad);
}

// The radii are distances from the centre to the farthest point: sqrt(3 * 0.5²) for the box,
// sqrt(5² + 5²) for the plane, sqrt(0.5² + 1²) for the cylinder's rim.
std::vector<Case> AllShapes() {
    std::vector<Case> cases{{PrimitiveType::Box, 0, std::sqrt(0.75f), {1, 1, 1}},
                            {PrimitiveType::Plane, 0, std::sqrt(50.0f), {10, 0, 10}},
                            {PrimitiveType::Quad, 0, std::sqrt(0.5f), {1, 1, 0}}};
    for (int segments : {0, 4, 6, 8, 10, 12}) {
        cases.push_back({PrimitiveType::Sphere, segments, 0.5f, {1, 1, 1}});
        cases.push_back({PrimitiveType::Cylinder, segments, std::sqrt(1.25f), {1, 2, 1}});
        cases.push_back({PrimitiveType::Capsule, segments, 1.0f, {1, 2, 1}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(AllShapes()));

TEST(PrimitiveMeshLevelsTest, LighterLevelsHaveFewerTrianglesThanTheNextOne) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule}) {
        const std::vector<int>& levels = PrimitiveMesh::Levels(t);
        ASSERT_FALSE(levels.empty());
        // Levels have to be listed lightest first. Starting from 0 also rejects an empty first
        // level, and after the loop this holds the heaviest one, which must still be lighter than
        // full detail.
        size_t previous = 0;
        for (int segments : levels) {
            const size_t n = PrimitiveMesh::Make(t, segments).indices.size();
            EXPECT_GT(n, previous) << static_cast<int>(t) << " " << segments;
            previous = n;
        }
        EXPECT_LT(previous, PrimitiveMesh::Make(t).indices.size()) << static_cast<int>(t);
    }
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Plane, PrimitiveType::Quad})
        EXPECT_TRUE(PrimitiveMesh::Levels(t).empty());
}

TEST(PrimitiveMeshLevelsTest, OutlineStepsAreAsWideAlongTheProfileAsRoundTheAxis) {
    // Seen from the side, a sphere's outline is its profile: the largest gap between neighbouring
    // heights on it must not be wider than a step round the axis.
    for (int segments : PrimitiveMesh::Levels(PrimitiveType::Sphere)) {
        const PrimitiveMesh m = PrimitiveMesh::Make(PrimitiveType::Sphere, segments);
        std::vector<float> angles;
        for (const auto& v : m.vertices)
            if (v.position.z == 0 && v.position.x >= 0)
                angles.push_back(std::atan2(v.position.y, std::max(v.position.x, 0.0f)));
        std::sort(angles.begin(), angles.end());
        // The sorted angles are latitudes from -90 to 90 degrees, so neighbours differ by one
        // profile step. With 8 segments a gap may be at most 45 degrees.
        float widest = 0;
        for (size_t i = 1; i < angles.size(); ++i) widest = std::max(widest, angles[i] - angles[i - 1]);
        EXPECT_LE(widest, 2 * 3.14159265f / static_cast<float>(segments) + 1e-4f) << segments;
    }
}

}  // namespace
