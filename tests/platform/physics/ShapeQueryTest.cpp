/*
 * Checks ShapeQuery's ray, distance and bounds code on boxes, spheres and capsules. Seeded random
 * shapes and rays go through both ShapeQuery and Bullet, and the hit distance and normal must
 * agree. Hits near box edges and near misses are dropped before the comparison, and counts at the
 * end make sure enough trials were left. A second test holds the bounds of a tilted capsule
 * against the spheres at its two ends.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <random>

#include "platform/physics/ShapeQuery.h"

using namespace ls;

namespace {

// Bullet's own ray test on the same shape, as an independent reference.
bool BulletRay(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxT, float& t,
               glm::vec3& n) {
    // Owns the shape until the function returns, because the collision object below keeps only a
    // raw pointer to it.
    std::unique_ptr<btConvexShape> shape;
    switch (s.kind) {
        case ShapeKind::Box:
            shape = std::make_unique<btBoxShape>(btVector3(s.half.x, s.half.y, s.half.z));
            break;
        case ShapeKind::Sphere:
            shape = std::make_unique<btSphereShape>(s.half.x);
            break;
        case ShapeKind::Capsule:
            // Bullet takes the distance between the cap centres, without the caps, so the half
            // length in half.y is doubled.
            shape = std::make_unique<btCapsuleShape>(s.half.x, 2.0f * s.half.y);  // Y axis
            break;
    }
    const glm::quat q = glm::quat_cast(s.rot);
    const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(s.pos.x, s.pos.y, s.pos.z));
    btCollisionObject obj;
    obj.setCollisionShape(shape.get());
    obj.setWorldTransform(pose);
    const glm::vec3 to = o + d * maxT;
    btTransform from(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z));
    btTransform end(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
    btCollisionWorld::ClosestRayResultCallback cb(from.getOrigin(), end.getOrigin());
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(from, end, &obj, shape.get(), pose, cb);
    if (!cb.hasHit()) return false;
    // The fraction runs from 0 to 1 along the ray, so 0.25 with a maxT of 20 gives t = 5, the
    // measure ShapeQuery::Ray is compared in.
    t = cb.m_closestHitFraction * maxT;
    n = glm::normalize(glm::vec3(cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z()));
    return true;
}

// How close the ray comes to the shape, sampled finely along it.
float Clearance(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxT) {
    float best = INFINITY;
    // Samples 0.005 apart overstate the closest approach by at most 0.0025, far below the 0.08 the
    // caller tests for.
    for (float t = 0; t <= maxT; t += 0.005f) best = std::min(best, ShapeQuery::Distance(s, o + d * t));
    return best;
}

// Near a box edge Bullet's margin rounds the shape; such hits are left out of the comparison.
bool NearBoxEdge(const WorldShape& s, const glm::vec3& p) {
    if (s.kind != ShapeKind::Box) return false;
    const glm::vec3 q = glm::transpose(s.rot) * (p - s.pos);
    int nearFaces = 0;
    // A hit already lies on one face, so a second near face means an edge or corner: with a half
    // size of 1, the local point (1, 0.95, 0) counts two, as both exceed 0.92.
    for (int i = 0; i < 3; ++i) nearFaces += std::fabs(q[i]) > s.half[i] - 0.08f ? 1 : 0;
    return nearFaces >= 2;
}

TEST(ShapeQueryTest, RaysAgreeWithBulletOnRandomShapes) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f), pos(0.2f, 1.0f);
    int compared = 0, hits = 0;
    for (int trial = 0; trial < 600; ++trial) {
        WorldShape s;
        s.kind = static_cast<ShapeKind>(trial % 3);
        s.axis = 1;
        s.pos = glm::vec3(u(rng), u(rng), u(rng)) * 2.0f;
        const glm::vec3 axis = glm::normalize(glm::vec3(u(rng), u(rng), u(rng)) + glm::vec3(1e-3f));
        s.rot = glm::mat3_cast(glm::angleAxis(u(rng) * 3.14159f, axis));
        s.half = glm::vec3(pos(rng), pos(rng), pos(rng)) * 1.5f;
        if (s.kind == ShapeKind::Capsule) s.half.y *= 1.2f;

        // Centres lie within about 3.5 of zero and no shape reaches further than 3.3 from its
        // centre, so a start at 9 is outside all of them.
        const glm::vec3 origin = glm::normalize(glm::vec3(u(rng), u(rng), u(rng)) + glm::vec3(1e-3f)) * 9.0f;
        const glm::vec3 aim = glm::vec3(u(rng), u(rng), u(rng)) * 2.5f;
        const glm::vec3 d = glm::normalize(aim - origin);
        const float maxT = 20.0f;

        float t = 0, tb = 0;
        glm::vec3 n(0.0f), nb(0.0f);
        const bool mine = ShapeQuery::Ray(s, origin, d, maxT, t, n);
        const bool theirs = BulletRay(s, origin, d, maxT, tb, nb);
        SCOPED_TRACE(trial);
        if (mine) {
            ++hits;
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
            // The entry is on the surface: just before it is outside, just after it inside.
            EXPECT_GT(ShapeQuery::Distance(s, origin + d * (t - 1e-3f)), 0.0f);
            EXPECT_EQ(ShapeQuery::Distance(s, origin + d * (t + 1e-3f)), 0.0f);
            if (NearBoxEdge(s, origin + d * t)) continue;
            ASSERT_TRUE(theirs);
            EXPECT_NEAR(t, tb, 5e-3f);
            EXPECT_GT(glm::dot(n, nb), 0.995f);
        } else {
            // A ray passing this close may still touch the shape in Bullet, so only clear misses
            // are compared.
            if (Clearance(s, origin, d, maxT) < 0.08f) continue;
            EXPECT_FALSE(theirs);
        }
        ++compared;
    }
    // Skipped trials do not count, so these limits fail the test if too few of the 600 are really
    // compared.
    EXPECT_GT(compared, 450);
    EXPECT_GT(hits, 80);
}

TEST(ShapeQueryTest, BoundsHoldTheShape) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.axis = 0;
    s.pos = {1, 2, 3};
    s.rot = glm::mat3_cast(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0))));
    s.half = {0.5f, 1.0f, 0.0f};
    glm::vec3 mn, mx;
    ShapeQuery::Bounds(s, mn, mx);
    glm::vec3 a, b;
    ShapeQuery::Segment(s, a, b);
    for (const glm::vec3& end : {a, b})
        for (int i = 0; i < 3; ++i) {
            // half.x is the capsule's radius, 0.5, so each end of the segment needs that much room
            // on both sides along each world axis.
            EXPECT_GE(end[i] - 0.5f, mn[i] - 1e-5f);
            EXPECT_LE(end[i] + 0.5f, mx[i] + 1e-5f);
        }
    EXPECT_NEAR(glm::length(b - a), 2.0f, 1e-5f);
}

}  // namespace
