#include <gtest/gtest.h>

#include <cmath>

#include "platform/video/gl/PrimitiveMesh.h"

using namespace ls;

namespace {

struct Case {
    PrimitiveType type;
    bool coarse;
    float radius;  // of the documented size
    glm::vec3 extent;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndWindsOutwards) {
    const Case c = GetParam();
    const PrimitiveMesh m = PrimitiveMesh::Make(c.type, c.coarse);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    EXPECT_NEAR(m.boundingRadius, c.radius, 1e-3f);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-3f);
    EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-3f);
    EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-3f);
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.vertices.size());
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        d = m.vertices[m.indices[t + 2]].position;
        const glm::vec3 n = glm::cross(b - a, d - a);
        if (glm::length(n) < 1e-7f) continue;  // a pole's sliver
        // Closed shapes face away from their centre; the plane faces up, the quad towards -Z.
        const glm::vec3 out = c.type == PrimitiveType::Plane  ? glm::vec3(0, 1, 0)
                              : c.type == PrimitiveType::Quad ? glm::vec3(0, 0, -1)
                                                              : (a + b + d) / 3.0f;
        if (glm::dot(n, out) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(m.closed, c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(Case{PrimitiveType::Box, false, std::sqrt(0.75f), {1, 1, 1}},
                                           Case{PrimitiveType::Sphere, false, 0.5f, {1, 1, 1}},
                                           Case{PrimitiveType::Sphere, true, 0.5f, {1, 1, 1}},
                                           Case{PrimitiveType::Cylinder, false, std::sqrt(1.25f), {1, 2, 1}},
                                           Case{PrimitiveType::Cylinder, true, std::sqrt(1.25f), {1, 2, 1}},
                                           Case{PrimitiveType::Capsule, false, 1.0f, {1, 2, 1}},
                                           Case{PrimitiveType::Capsule, true, 1.0f, {1, 2, 1}},
                                           Case{PrimitiveType::Plane, false, std::sqrt(50.0f), {10, 0, 10}},
                                           Case{PrimitiveType::Quad, false, std::sqrt(0.5f), {1, 1, 0}}));

TEST(PrimitiveMeshCoarseTest, CoarseRoundShapesAreLighter) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule})
        EXPECT_LT(PrimitiveMesh::Make(t, true).indices.size() * 2, PrimitiveMesh::Make(t).indices.size() + 1);
}

}  // namespace
